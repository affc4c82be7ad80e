#pragma once

#include <string>

namespace korvane {

// A companion file a table's values live in (a memo or blob file) that could not be read:
// its path and the reason in the system's words ("No such file or directory", ...).
struct UnreadableFile {
    std::string path;
    std::string reason;
    // The message a reader raises for a file it cannot open.
    std::string message;

    bool operator==(const UnreadableFile&) const = default;
};

}  // namespace korvane
