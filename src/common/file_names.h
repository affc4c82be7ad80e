#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// File-name pieces; "/" is the only delimiter.
std::string extractFileDir(const std::string& path);  // without trailing delimiter
std::string extractFileName(const std::string& path);
std::string extractFileExt(const std::string& path);  // with its dot; empty when none
// Replaces the extension (the part from the last "." of the file name) by extension, which
// includes its dot; appends it when the name has none.
std::string changeFileExt(const std::string& path, std::string_view extension);
// The file name without directory and extension.
std::string fileTitle(const std::string& path);
// The path made absolute against the current directory (unchanged when that fails).
std::string expandFileName(const std::string& path);

// A companion file (blob file, memo, production index) as written by programs that did not
// care about letter case: the file at path when it exists, else the first file by name in
// its directory whose name differs only in ASCII letter case; nothing when neither exists.
// Taking the first by name keeps the choice the same whatever order the directory lists.
std::optional<std::string> findCompanionFile(const std::string& path);

// Where a Paradox table keeps its blobs: the table's path with the extension ".mb" (the
// file may be spelled in another letter case; see findCompanionFile).
std::string paradoxBlobPath(const std::string& tablePath);

}  // namespace korvane
