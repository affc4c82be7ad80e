#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "common/error_sink.h"

namespace korvane {

// Path of the exception log: the configured name split at its first "." into base and
// extension, the date inserted as _yyyy_mm_dd between them; relative to settingsDir.
std::string exceptionLogPath(const std::string& settingsDir, const std::string& configuredName,
                             std::time_t day);
// The header written once when a log file is created, and one entry line; both end in CR LF.
std::string exceptionLogHeader(std::time_t created);
std::string exceptionLogLine(std::time_t when, const ExceptionSender& sender, std::string_view message);

}  // namespace korvane
