#include "common/date_time.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/exception.h"

namespace korvane {
namespace {

constexpr int kDaysBefore1899_12_30 = 693594;  // days from 0001-01-01 to 1899-12-30
constexpr double kMillisecondsPerDay = 86400000.0;
constexpr std::uint32_t kDaysFromMarchOfYear0 = 306;  // 0000-03-01 to 0001-01-01
constexpr std::uint32_t kDaysPer400Years = 146097;
// The products that split a century's quarter-days into years and days, and a year's days
// (from March) into months and days.
constexpr std::uint32_t kYearFactor = 2939745;
constexpr std::uint32_t kMonthFactor = 2141;
constexpr std::uint32_t kMonthOffset = 197913;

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
    // Outside 0001-01-01..9999-12-31 there is no calendar date (and no integer to cast to);
    // the test also turns away infinities and NaN. Within, the cast drops the fraction as
    // truncation does.
    if (!(value > -static_cast<double>(kDaysBefore1899_12_30) && value < 3652060.0 - kDaysBefore1899_12_30)) return {};
    // Counted in years that start on March 1 (0000-03-01 is day 0), the leap day ends its year
    // and the months from March on have lengths that one multiplication finds: centuries, the
    // year in its century and the day in its year each come from one product, with no loop
    // and no branch (dates come in any order, so a branch on them is mispredicted half the time).
    const auto days = static_cast<std::uint32_t>(static_cast<std::int32_t>(value) + kDaysBefore1899_12_30);
    const std::uint32_t shifted = days + kDaysFromMarchOfYear0 - 1;
    const std::uint32_t quarterDays = 4 * shifted + 3;
    const std::uint32_t century = quarterDays / kDaysPer400Years;
    const std::uint32_t dayOfCentury = quarterDays % kDaysPer400Years / 4;
    const std::uint64_t yearProduct = std::uint64_t{kYearFactor} * (4 * dayOfCentury + 3);
    const auto yearOfCentury = static_cast<std::uint32_t>(yearProduct >> 32);
    const std::uint32_t dayOfYear = static_cast<std::uint32_t>(yearProduct) / kYearFactor / 4;
    const std::uint32_t monthProduct = kMonthFactor * dayOfYear + kMonthOffset;
    const std::uint32_t monthFromMarch = monthProduct >> 16;  // 3 (March) to 14 (February)
    const std::uint32_t nextYear = dayOfYear >= kDaysFromMarchOfYear0 ? 1 : 0;  // January and February
    const std::uint32_t year = 100 * century + yearOfCentury + nextYear;
    const std::uint32_t month = monthFromMarch - 12 * nextYear;
    // The year and month go back in one register as one 64-bit piece: put together from two
    // 32-bit stores, the compiler's way, the piece waits for both to leave the store queue.
    const std::uint64_t yearAndMonth = year | std::uint64_t{month} << 32;
    static_assert(offsetof(DateParts, year) == 0 && offsetof(DateParts, month) == sizeof(int));
    DateParts parts;
    std::memcpy(static_cast<void*>(&parts), &yearAndMonth, sizeof yearAndMonth);
    parts.day = static_cast<int>((monthProduct & 0xFFFF) / kMonthFactor + 1);
    return parts;
}

TimeParts decodeTime(DateTime value) {
    TimeParts parts;
    if (!std::isfinite(value)) return parts;
    // The fraction and its rounding to the millisecond as trunc and llround give them, without
    // their library calls: below 2^52 a double's whole part is an integer's; the product is at
    // most a day's milliseconds, and less its whole part exactly what rounds it.
    constexpr double kIntegral = 4503599627370496.0;  // 2^52: from here on a double has no fraction
    const double whole = std::fabs(value) < kIntegral ? static_cast<double>(static_cast<long long>(value)) : value;
    const double milliseconds = std::fabs(value - whole) * kMillisecondsPerDay;
    auto ms = static_cast<std::uint32_t>(milliseconds);
    if (milliseconds - static_cast<double>(ms) >= 0.5) ++ms;
    if (ms >= 86400000) ms = 86399999;
    parts.hour = static_cast<int>(ms / 3600000);
    parts.minute = static_cast<int>(ms % 3600000 / 60000);
    parts.second = static_cast<int>(ms % 60000 / 1000);
    parts.millisecond = static_cast<int>(ms % 1000);
    return parts;
}

}  // namespace korvane
