#pragma once

#include <string_view>

// Every text the program entry, the settings and the exception log use.
namespace korvane::messages {

// Version text when the build names none.
inline constexpr std::string_view kVersionNotDefined = "Not defined";

// Entry.
inline constexpr std::string_view kNoViewer =
    "korvane: this build has no viewer window; use the console switch -c (see korvane -c -h)";
inline constexpr std::string_view kNoDisplay =
    "korvane: no display available for the viewer window (DISPLAY and WAYLAND_DISPLAY are not "
    "set); use the console switch -c for batch conversion";
inline constexpr std::string_view kStartFailurePrefix = "korvane: ";

// Exception log.
inline constexpr std::string_view kLogTitle = "Halvery Application Exception Log";
inline constexpr std::string_view kLogCreatedPrefix = "Created ";
inline constexpr std::string_view kDefaultExceptionFile = "zrExcept_PDX.log";

// Settings file.
inline constexpr std::string_view kSettingsFileName = "zrPDX.ini";
inline constexpr std::string_view kGeneralSection = "General";
inline constexpr std::string_view kExceptionFileKey = "ExceptionFile";
inline constexpr std::string_view kAnsiCodePageKey = "AnsiCodePage";
inline constexpr std::string_view kOemCodePageKey = "OemCodePage";

// Application object as the sender of exceptions that escape a run.
inline constexpr std::string_view kApplicationClass = "TApplication";

}  // namespace korvane::messages
