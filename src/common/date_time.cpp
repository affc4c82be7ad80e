#include "common/date_time.h"

#include <cmath>

#include "common/exception.h"

namespace korvane {
namespace {

constexpr int kDaysBefore1899_12_30 = 693594;  // days from 0001-01-01 to 1899-12-30
constexpr double kMillisecondsPerDay = 86400000.0;
constexpr long long kDaysFromMarchOfYear0 = 306;  // 0000-03-01 to 0001-01-01
constexpr long long kDaysPer400Years = 146097;

int dayNumber(int year, int month, int day) {
    static const int cumulative[2][13] = {
        {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
        {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};
    const int y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400 + cumulative[isLeapYear(year) ? 1 : 0][month - 1] + day;
}

}  // namespace

bool isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int daysInMonth(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && isLeapYear(year)) return 29;
    return days[month - 1];
}

bool isValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

bool tryEncodeDate(int year, int month, int day, DateTime& result) {
    if (!isValidDate(year, month, day)) return false;
    result = static_cast<double>(dayNumber(year, month, day) - kDaysBefore1899_12_30);
    return true;
}

DateTime encodeDate(int year, int month, int day) {
    DateTime result;
    if (!tryEncodeDate(year, month, day, result)) throw ConvertError("Invalid argument to date encode");
    return result;
}

bool tryEncodeTime(int hour, int minute, int second, int millisecond, DateTime& result) {
    if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60 ||
        millisecond < 0 || millisecond >= 1000)
        return false;
    result = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond) / kMillisecondsPerDay;
    return true;
}

DateTime encodeTime(int hour, int minute, int second, int millisecond) {
    DateTime result;
    if (!tryEncodeTime(hour, minute, second, millisecond, result))
        throw ConvertError("Invalid argument to time encode");
    return result;
}

DateTime combineDateTime(DateTime date, DateTime time) {
    return date >= 0 ? date + time : date - time;
}

DateParts decodeDate(DateTime value) {
    DateParts parts;
    if (!std::isfinite(value)) return parts;
    const double whole = std::trunc(value);
    // Outside 0001-01-01..9999-12-31 there is no calendar date (and no integer to cast to).
    if (whole < 1.0 - kDaysBefore1899_12_30 || whole > 3652059.0 - kDaysBefore1899_12_30) return parts;
    const long long days = static_cast<long long>(whole) + kDaysBefore1899_12_30;  // 1 = 0001-01-01
    // Counted in years that start on March 1 (0000-03-01 is day 0), the leap day ends its year
    // and the months from March on have lengths that one division finds, with no loop.
    const long long shifted = days + kDaysFromMarchOfYear0 - 1;
    const long long era = shifted / kDaysPer400Years;
    const long long dayOfEra = shifted - era * kDaysPer400Years;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthFromMarch = (5 * dayOfYear + 2) / 153;
    parts.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    parts.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    parts.year = static_cast<int>(era * 400 + yearOfEra + (parts.month <= 2 ? 1 : 0));
    return parts;
}

TimeParts decodeTime(DateTime value) {
    TimeParts parts;
    if (!std::isfinite(value)) return parts;
    long long ms = std::llround(std::fabs(value - std::trunc(value)) * kMillisecondsPerDay);
    if (ms >= 86400000) ms = 86399999;
    parts.hour = static_cast<int>(ms / 3600000);
    parts.minute = static_cast<int>(ms % 3600000 / 60000);
    parts.second = static_cast<int>(ms % 60000 / 1000);
    parts.millisecond = static_cast<int>(ms % 1000);
    return parts;
}

}  // namespace korvane
