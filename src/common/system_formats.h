#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/date_time.h"

namespace korvane {

// The system's date, time and number settings, as text conversions use them.
// Format strings use the picture letters d, m, yyyy, h, n (minutes), s, z and "AMPM".
struct SystemFormats {
    std::string shortDateFormat = "yyyy-mm-dd";
    std::string longTimeFormat = "hh:nn:ss";
    char dateSeparator = '-';
    char timeSeparator = ':';
    char decimalSeparator = '.';

    // From the environment's locale (LC_TIME, LC_NUMERIC, LANG); the C and POSIX locales
    // give the defaults above. Years are always shown with four digits.
    static SystemFormats fromLocale();
    // The process-wide settings, read once from the locale; tests may replace them.
    // Reading them takes no lock: cells are formatted millions of times per export.
    static const SystemFormats& current();
    static void setCurrent(const SystemFormats& formats);
};

std::string formatDate(DateTime value, const SystemFormats& f = SystemFormats::current());
std::string formatTime(DateTime value, const SystemFormats& f = SystemFormats::current());
// Short date, a blank, long time; the time is left out at exactly midnight.
std::string formatDateTime(DateTime value, const SystemFormats& f = SystemFormats::current());
// The same three texts appended to a buffer, for writers that format millions of cells.
void appendDate(std::string& out, DateTime value, const SystemFormats& f = SystemFormats::current());
void appendTime(std::string& out, DateTime value, const SystemFormats& f = SystemFormats::current());
void appendDateTime(std::string& out, DateTime value, const SystemFormats& f = SystemFormats::current());
// The length every text of appendDate (appendTime) has under these formats when it does not
// depend on the value: each part of the picture zero-padded to its widest (dd, mm, yyyy, hh, nn,
// ss, zzz; AMPM and literal text). Nothing when a part may be shorter or longer ("d", "h", "z").
std::optional<std::size_t> fixedDateLength(const SystemFormats& f = SystemFormats::current());
std::optional<std::size_t> fixedTimeLength(const SystemFormats& f = SystemFormats::current());
// Shortest form with up to 15 significant digits; scientific ("1.5E20", "1E-5") when the
// value has more than 15 integer digits or is below 0.0001.
std::string formatFloatGeneral(double value, const SystemFormats& f = SystemFormats::current());
// Fixed number of decimals with the system separator, no thousands separator.
std::string formatFloatFixed(double value, int decimals, const SystemFormats& f = SystemFormats::current());
// The same two forms appended to a buffer, for writers that format millions of cells.
void appendFloatGeneral(std::string& out, double value, char decimalSeparator);
void appendFloatFixed(std::string& out, double value, int decimals, char decimalSeparator);
// The same two forms written at out, which has room for kFloatGeneralRoom (kFloatFixedRoom)
// bytes; each returns the end of the text.
constexpr std::size_t kFloatGeneralRoom = 32;
constexpr std::size_t kFloatFixedRoom = 400;
char* putFloatGeneral(char* out, double value, char decimalSeparator);
char* putFloatFixed(char* out, double value, int decimals, char decimalSeparator);
// An integer's decimal text written at out, which has room for kIntegerRoom bytes; returns its end.
constexpr std::size_t kIntegerRoom = 24;
char* putInteger(char* out, long long value);
// The length of an integer's decimal text (with its sign), without making it.
std::size_t integerTextLength(long long value);
// The lengths of those two texts; for values with up to four decimals without making them.
std::size_t floatGeneralLength(double value);
std::size_t floatFixedLength(double value, int decimals);
// What a number stored as decimal text can print as, at most, without reading it: the text of
// the integer that text reads as (0 when it reads as none), and the general text of the value
// a plain decimal of at most 15 digits reads as (an optional sign, digits, a point and
// digits); nothing for other texts (an exponent, more digits), which may print longer.
std::size_t integerTextBound(std::string_view digits);
std::optional<std::size_t> generalTextBound(std::string_view decimal);

// Text to value conversions; each throws ConvertError with the platform's message
// ("'abc' is not a valid integer value", "... floating point value", "... date and time").
int strToInt(std::string_view text);
long long strToInt64(std::string_view text);
double strToFloat(std::string_view text, const SystemFormats& f = SystemFormats::current());
DateTime strToDateTime(std::string_view text, const SystemFormats& f = SystemFormats::current());

}  // namespace korvane
