#pragma once

#include <cstdint>
#include <string>

#include "common/date_time.h"

// Decoding of the stored forms of Paradox numbers, dates and times. Values are stored
// big-endian with the sign bit inverted (integers, dates, times, timestamps) or with all
// bits inverted for negative floating point numbers, so that bytes sort like values.
namespace korvane::paradox_values {

// Day number of 30 December 1899 on the scale where day 1 is 1 January of year 1.
inline constexpr std::int32_t kDayNumberOfDateTimeZero = 693594;
// The stored byte of a true logical; 0 is blank, anything else false.
inline constexpr std::uint8_t kLogicalTrue = 0x81;
inline constexpr double kMillisecondsPerDay = 86400000.0;
inline constexpr int kBcdSize = 17;
inline constexpr int kBcdDigits = 32;

std::int16_t smallintValue(const std::uint8_t* stored);
std::int32_t longValue(const std::uint8_t* stored);
double floatValue(const std::uint8_t* stored);
// Milliseconds on the day-number scale, as a timestamp stores them.
double timestampMilliseconds(const std::uint8_t* stored);
// A stored date (a day number) as a date-time value.
DateTime dateValue(const std::uint8_t* stored);
// A stored timestamp as a date-time value.
DateTime timestampValue(const std::uint8_t* stored);
// A stored time (milliseconds into the day) as a date-time value; throws ConvertError for a
// count that is no time of day.
DateTime timeValue(const std::uint8_t* stored);
// Day-number milliseconds to a date-time value: days from 30 December 1899, with the time of
// day subtracted from the whole part before that day.
double dateTimeOfTimestamp(double milliseconds);

// The decimal text of a stored BCD value: sign, 32 digits and a decimal point placed by the
// scale; a nibble above 9 gives a character after '9'.
std::string bcdText(const std::uint8_t* stored);
// Strict conversion of text with "." as separator (sign, digits, at most one point);
// false when a character is rejected.
bool parseDecimalText(const std::string& text, double& value);

}  // namespace korvane::paradox_values
