#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/date_time.h"

namespace korvane {

// The texts the data exports (CSV, xlsx, SQLite, PostgreSQL) give values, whatever the locale.
// The put* forms write in place and return the end of what they wrote; the caller gives them
// at least the room named beside each, so a row's fixed-size values need one check of room.

// Room for any value the put* functions below write.
inline constexpr std::size_t kIntegerTextRoom = 20;   // "-9223372036854775808"
inline constexpr std::size_t kRealTextRoom = 24;      // "-2.2250738585072014e-308"
inline constexpr std::size_t kIsoDateLength = 10;     // "yyyy-mm-dd"
inline constexpr std::size_t kIsoTimeTextRoom = 12;   // "hh:mm:ss.zzz"
inline constexpr std::size_t kIsoDateTimeTextRoom = kIsoDateLength + 1 + kIsoTimeTextRoom;

// An integer in decimal.
char* putInteger(char* at, std::int64_t value);

// The shortest text that reads back to the same double, with "." and chosen between the fixed
// and the scientific form as std::to_chars(double) chooses ("nan", "inf" as it gives them):
// its bytes exactly, but values of up to four decimals without its general digit search.
char* putShortestReal(char* at, double value);

// The same digits in the fixed form whatever the value's size, as
// std::to_chars(double, chars_format::fixed) gives them (up to 309 digits before the point).
void appendShortestFixed(std::string& out, double value);

// ISO 8601: "yyyy-mm-dd" (the date's whole days; "0000-00-00" for a value that is no calendar
// date), "hh:mm:ss" with ".zzz" when the value has milliseconds, and the two with a blank between.
char* putIsoDate(char* at, DateTime value);
char* putIsoTime(char* at, DateTime value);
char* putIsoDateTime(char* at, DateTime value);

// The same texts appended to a string.
void appendIsoDate(std::string& out, DateTime value);
void appendIsoTime(std::string& out, DateTime value);
void appendIsoDateTime(std::string& out, DateTime value);
void appendShortestReal(std::string& out, double value);
// Inline, as it is met for every value.
inline void appendInteger(std::string& out, std::int64_t value) {
    char text[kIntegerTextRoom];
    out.append(text, putInteger(text, value));
}

}  // namespace korvane
