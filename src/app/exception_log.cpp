/*
 * Builds the path, the header and the entry lines of the exception log as strings, and leaves
 * opening and writing the file to its callers. Times are first split into local calendar fields,
 * which twoDigits then pads. The header uses fixed English day and month names, while entry lines
 * take their separators from the current SystemFormats.
 */
#include "app/exception_log.h"

#include <cstdio>
#include <string>

#include "app/app_messages.h"
#include "common/system_formats.h"

namespace korvane {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kRuleWidth = 40;

// The order follows tm_wday, where 0 is Sunday; the month table below likewise follows tm_mon,
// where 0 is January.
constexpr const char* kShortDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kLongMonthNames[] = {"January", "February", "March",     "April",
                                           "May",     "June",     "July",      "August",
                                           "September", "October", "November", "December"};

std::tm localTime(std::time_t when) {
    std::tm parts{};
    localtime_r(&when, &parts);
    return parts;
}

// Pads to at least two digits: 7 gives "07", while a wider value keeps all its digits.
std::string twoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// A message that spans several lines would break the one-line-per-entry layout.
std::string onOneLine(std::string_view message) {
    std::string line(message);
    for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    return line;
}

}  // namespace

std::string exceptionLogPath(const std::string& settingsDir, const std::string& configuredName,
                             std::time_t day) {
    std::string name = configuredName.empty() ? std::string(messages::kDefaultExceptionFile) : configuredName;
    // Settings files travel between systems; a Windows-style "logs\exc.log" means a subfolder.
    for (char& c : name)
        if (c == '\\') c = '/';
    // For 5 March 2024, "logs/exc.log" becomes "logs/exc_2024_03_05.log" under settingsDir.
    // Without a dot, substr takes the whole name as base and no extension is added.
    const std::size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::tm parts = localTime(day);
    std::string path = settingsDir + "/" + base + "_" + std::to_string(parts.tm_year + 1900) + "_" +
                       twoDigits(parts.tm_mon + 1) + "_" + twoDigits(parts.tm_mday);
    if (dot != std::string::npos) {
        path += '.';
        path.append(name, dot + 1, std::string::npos);
    }
    return path;
}

std::string exceptionLogHeader(std::time_t created) {
    const std::tm t = localTime(created);
    const std::string rule(kRuleWidth, '-');
    std::string header;
    header += rule;
    header += kLineEnd;
    header += messages::kLogTitle;
    header += kLineEnd;
    header += kLineEnd;
    header += messages::kLogCreatedPrefix;
    header += std::string(kShortDayNames[t.tm_wday]) + " " + twoDigits(t.tm_mday) + " " +
              kLongMonthNames[t.tm_mon] + " " + std::to_string(t.tm_year + 1900) + " " +
              twoDigits(t.tm_hour) + ":" + twoDigits(t.tm_min);
    header += kLineEnd;
    header += rule;
    header += kLineEnd;
    header += kLineEnd;
    return header;
}

std::string exceptionLogLine(std::time_t when, const ExceptionSender& sender, std::string_view message) {
    const std::tm t = localTime(when);
    const SystemFormats& formats = SystemFormats::current();
    const char dateSeparator = formats.dateSeparator;
    const char timeSeparator = formats.timeSeparator;
    // The leading std::string makes each separator char append as text instead of being added as a
    // number. With '.' and ':' an entry starts "05.03.2024 14:07".
    std::string line = twoDigits(t.tm_mday) + dateSeparator + twoDigits(t.tm_mon + 1) + dateSeparator +
                       std::to_string(t.tm_year + 1900) + " " + twoDigits(t.tm_hour) + timeSeparator +
                       twoDigits(t.tm_min);
    line += '\t';
    // Class, name and message all pass through onOneLine, since a line break in any of them would
    // split the entry. Tabs inside them are kept.
    line += onOneLine(sender.className);
    line += "\t(";
    line += onOneLine(sender.name);
    line += ") ";
    line += onOneLine(message);
    line += kLineEnd;
    return line;
}

}  // namespace korvane
