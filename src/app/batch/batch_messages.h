#pragma once

#include <string_view>

// Every text the batch conversion prints.
namespace korvane::batch_messages {

inline constexpr std::string_view kExportFormatPrefix = "Export Format: ";
inline constexpr std::string_view kLoadingDone = "loading done";
inline constexpr std::string_view kExportDone = "export done";
// Appended to the table path.
inline constexpr std::string_view kUnsupportedDatabaseFile = " Unsupported database file.";
inline constexpr std::string_view kExportError = " Export Error.";

}  // namespace korvane::batch_messages
