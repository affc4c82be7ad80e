#pragma once

namespace korvane {

// The date-time representation shared by every layer: a double whose whole part counts
// days from 30 December 1899 and whose fraction is the time of day. Before that day the
// value is (whole part - time fraction), so 06:00 on 29 December 1899 is -1.25.
using DateTime = double;

struct DateParts {
    int year = 0, month = 0, day = 0;
};
struct TimeParts {
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);
bool isValidDate(int year, int month, int day);

// Whole-day value of a calendar date (years 1..9999); throws ConvertError for an invalid date.
DateTime encodeDate(int year, int month, int day);
bool tryEncodeDate(int year, int month, int day, DateTime& result);
// Fraction of a day; throws ConvertError for hours >= 24, minutes or seconds >= 60, ms >= 1000.
DateTime encodeTime(int hour, int minute, int second, int millisecond);
bool tryEncodeTime(int hour, int minute, int second, int millisecond, DateTime& result);
// Date plus time with the sign rule above.
DateTime combineDateTime(DateTime date, DateTime time);

DateParts decodeDate(DateTime value);
TimeParts decodeTime(DateTime value);  // rounded to the millisecond

}  // namespace korvane
