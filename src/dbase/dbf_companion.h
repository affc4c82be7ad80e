#pragma once

#include <string>

namespace korvane {

// The file name with its extension replaced (or added when it has none).
std::string changeFileExt(const std::string& fileName, const std::string& extension);

// A companion of a table (memo file, production index): the table's name with the given
// extension, looked up in the table's directory whatever the case of its letters. Returns
// the name of the file found, or the name as formed when none exists (found = false).
std::string findCompanionFile(const std::string& tableFileName, const std::string& extension, bool& found);

}  // namespace korvane
