#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korvane {

// One table a batch converts.
struct InputTable {
    std::string path;       // the input as typed, or its folder joined with the entry's name
    std::string subfolder;  // the folder it lies in below the input folder ("" at the top), mirrored under the output
};

// The tables of the inputs and the inputs that gave none.
struct InputListing {
    std::vector<InputTable> tables;
    std::vector<std::string> missing;  // one per input that gave nothing: what it is and why
};

// Every input in its order: a path that names anything but a folder is a table of its own
// (so that a FIFO or a text file named on the command line is refused with its reason, not
// passed over); a folder gives its "*.dbf" entries, then its "*.db" entries, each group
// sorted by name (entries that are folders left out), and with recursive its subfolders
// after it, in name order, each in the same way (folders reached through a symbolic link
// are not entered, so a link cannot lead round in a circle). A table named twice is
// converted once.
InputListing listInputs(const std::vector<std::string>& inputPaths, bool recursive);

// Why a listed table cannot be converted before it is even opened: it does not exist, it
// is no regular file (a FIFO would hold the run until someone wrote to it), or its
// extension is neither ".db" nor ".dbf". Asked without opening the file.
std::optional<std::string> inputRefusal(const std::string& tablePath);

}  // namespace korvane
