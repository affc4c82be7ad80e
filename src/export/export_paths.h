#pragma once

#include <string>
#include <string_view>

namespace korvane {

// File-name pieces as the exporters use them ("/" is the only delimiter).
std::string ExtractFileDir(const std::string& path);   // without trailing delimiter
std::string ExtractFileName(const std::string& path);
std::string ExtractFileExt(const std::string& path);   // with its dot; empty when none
// Replaces the extension (the part from the last "." of the file name) by ext, which
// includes its dot; appends ext when the name has none.
std::string ChangeFileExt(const std::string& path, std::string_view ext);
// The file name without directory and extension.
std::string FileTitle(const std::string& path);
// The path made absolute against the current directory (unchanged when that fails).
std::string ExpandFileName(const std::string& path);
// The exporters' extension argument: when not empty it replaces the extension of the
// target by "." and the argument.
std::string ApplyExtensionArgument(const std::string& fileName, std::string_view extension);

}  // namespace korvane
