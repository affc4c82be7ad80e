#include "export/value_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "common/two_digits.h"

namespace korvane {
namespace {

// Values with up to four decimals (amounts, prices, most stored numbers) are printed from
// their integer of ten-thousandths. That integer is exact below 2^51, and there a double's
// spacing is under 10^-4, so of all texts that read back to the value the one with at most
// four decimals is the only one that short: it is the shortest text, the one to_chars gives.
constexpr double kScale = 10000.0;
constexpr std::uint64_t kScaleUnits = 10000;
constexpr double kScaledLimit = 2251799813685248.0;  // 2^51
// Whole numbers from here on whose last five digits are zeros, and values below 0.001 with
// one digit, are shorter in the scientific form: those go to the library.
constexpr std::uint64_t kRoundWholeLimit = 100000;
constexpr unsigned kOneDigitTenThousandths = 10;
// A double's fixed-point text: up to 309 digits before the point, up to 1074 after it.
constexpr std::size_t kFixedTextRoom = 1100;

// value below 100, as two digits.
char* putPair(char* at, unsigned value) {
    putTwoDigits(at, value);
    return at + 2;
}

constexpr std::array<std::uint64_t, 20> powersOfTen() {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}
constexpr std::array<std::uint64_t, 20> kPowersOfTen = powersOfTen();

// The digits of value (one for 0): a first guess from its bit length (1233 / 4096 is just
// over log10(2)), put right by one comparison.
std::size_t decimalLength(std::uint64_t value) {
    const std::uint64_t nonZero = value | 1;
    const auto guess = static_cast<std::size_t>(std::bit_width(nonZero) * 1233) >> 12;
    return guess + 1 - (nonZero < kPowersOfTen[guess] ? 1 : 0);
}

// Two digits at a time from the end, in 32 bits once what is left fits them.
[[maybe_unused]] char* putUnsignedByPairs(char* at, std::uint64_t value) {
    char* const end = at + decimalLength(value);
    char* digit = end;
    while (value > std::numeric_limits<std::uint32_t>::max()) {
        digit -= 2;
        putTwoDigits(digit, static_cast<unsigned>(value % 100));
        value /= 100;
    }
    auto small = static_cast<std::uint32_t>(value);
    while (small >= 100) {
        digit -= 2;
        putTwoDigits(digit, small % 100);
        small /= 100;
    }
    if (small >= 10)
        putTwoDigits(digit - 2, small);
    else
        digit[-1] = static_cast<char>('0' + small);
    return end;
}

constexpr std::uint64_t kEightDigits = 100000000;

// The eight digits of a value below 10^8 (leading zeros too) as the bytes of one word, the
// first digit lowest: its two halves of four digits, each split into two of two digits and
// those into single digits, every lane at once. A lane's quotient comes from a multiplication
// and a shift that equal the division for every value the lane can hold (below 10^4 by 100,
// below 100 by 10), and no lane's product reaches the next lane.
inline std::uint64_t eightDigits(std::uint32_t value) {
    const std::uint64_t halves = (value / 10000) | (std::uint64_t{value % 10000} << 32);
    const std::uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007FULL;
    const std::uint64_t pairs = hundreds | ((halves - hundreds * 100) << 16);
    const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000FULL;
    const std::uint64_t digits = tens | ((pairs - tens * 10) << 8);
    return digits + 0x3030303030303030ULL;
}

// Writes eight bytes at at, whatever the value's length: the caller's room covers that.
char* putUpToEightDigits(char* at, std::uint32_t value, std::size_t length) {
    const std::uint64_t digits = eightDigits(value) >> (8 * (8 - length));
    std::memcpy(at, &digits, sizeof digits);
    return at + length;
}

char* putEightDigits(char* at, std::uint32_t value) {
    const std::uint64_t digits = eightDigits(value);
    std::memcpy(at, &digits, sizeof digits);
    return at + 8;
}

// Eight digits at a time where the word's bytes lie in the order of the text, two at a time
// elsewhere. Writes up to eight bytes past the end it returns (within kIntegerTextRoom).
char* putUnsigned(char* at, std::uint64_t value) {
    if constexpr (std::endian::native != std::endian::little) return putUnsignedByPairs(at, value);
    const std::size_t length = decimalLength(value);
    // Up to four digits, one or two pairs do.
    if (length <= 2) {
        if (length == 2) return putPair(at, static_cast<unsigned>(value));
        *at = static_cast<char>('0' + value);
        return at + 1;
    }
    if (length <= 4) {
        const auto small = static_cast<unsigned>(value);
        if (length == 4) return putPair(putPair(at, small / 100), small % 100);
        *at = static_cast<char>('0' + small / 100);
        return putPair(at + 1, small % 100);
    }
    if (length <= 8) return putUpToEightDigits(at, static_cast<std::uint32_t>(value), length);
    if (length <= 16) {
        at = putUpToEightDigits(at, static_cast<std::uint32_t>(value / kEightDigits), length - 8);
        return putEightDigits(at, static_cast<std::uint32_t>(value % kEightDigits));
    }
    const std::uint64_t low = value % (kEightDigits * kEightDigits);
    at = putUpToEightDigits(at, static_cast<std::uint32_t>(value / (kEightDigits * kEightDigits)), length - 16);
    at = putEightDigits(at, static_cast<std::uint32_t>(low / kEightDigits));
    return putEightDigits(at, static_cast<std::uint32_t>(low % kEightDigits));
}

char* putShortestByLibrary(char* at, double value) { return std::to_chars(at, at + kRealTextRoom, value).ptr; }

// The digits a fraction of ten-thousandths (1..9999) keeps without its trailing zeros.
std::size_t fractionDigits(unsigned fraction) {
    if (fraction % 10 != 0) return 4;
    if (fraction % 100 != 0) return 3;
    if (fraction % 1000 != 0) return 2;
    return 1;
}

// The parts of a date or time the way decodeDate and decodeTime give them, in fewer steps:
// they are taken for every date a data export writes.
struct CalendarDate {
    unsigned year = 0, month = 0, day = 0;
};
struct ClockTime {
    unsigned hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Days are counted from 0000-03-01 here: a year that starts in March ends with its leap day.
constexpr std::int32_t kMarchOfYear0ToDayZero = 693899;  // days from 0000-03-01 to 1899-12-30
constexpr double kFirstDay = -693593.0;                   // 0001-01-01
constexpr double kLastDay = 2958465.0;                    // 9999-12-31
constexpr std::uint32_t kDaysPer400Years = 146097;
constexpr std::uint32_t kDaysFromMarchToJanuary = 306;
constexpr double kMillisecondsPerDay = 86400000.0;
constexpr std::uint32_t kLastMillisecond = 86399999;
constexpr double kWholeDoubles = 4503599627370496.0;  // 2^52: from here on every double is whole

// The value's whole days (toward zero), as decodeDate takes them; zeros outside 0001..9999.
// Each step is a multiplication and a shift (the divisors are constants): a century from
// four times the day, the year of the century and then the month and day of the year from
// straight lines through the calendar's days, whose rounding gives the lengths of the years
// and months.
CalendarDate calendarDate(DateTime value) {
    if (!(value > kFirstDay - 1 && value < kLastDay + 1)) return {};
    const auto days = static_cast<std::uint32_t>(static_cast<std::int32_t>(value) + kMarchOfYear0ToDayZero);
    const std::uint32_t centuryDays = 4 * days + 3;
    const std::uint32_t century = centuryDays / kDaysPer400Years;
    const std::uint32_t dayOfCentury = centuryDays % kDaysPer400Years / 4;
    const std::uint64_t yearPart = std::uint64_t{2939745} * (4 * dayOfCentury + 3);
    const auto yearOfCentury = static_cast<std::uint32_t>(yearPart >> 32);
    const std::uint32_t dayOfYear = static_cast<std::uint32_t>(yearPart) / 2939745 / 4;
    const std::uint32_t monthPart = 2141 * dayOfYear + 197913;
    const std::uint32_t month = monthPart >> 16;
    const std::uint32_t day = (monthPart & 0xFFFF) / 2141;
    const std::uint32_t january = dayOfYear >= kDaysFromMarchToJanuary ? 1 : 0;
    return {100 * century + yearOfCentury + january, january ? month - 12 : month, day + 1};
}

// The time of day of the value rounded to the millisecond, as decodeTime gives it.
ClockTime clockTime(DateTime value) {
    if (!std::isfinite(value)) return {};
    const double magnitude = std::fabs(value);
    const double fraction =
        magnitude < kWholeDoubles ? magnitude - static_cast<double>(static_cast<std::int64_t>(magnitude)) : 0.0;
    const double scaled = fraction * kMillisecondsPerDay;
    // Rounded half away from zero; the difference is exact, below 2^52.
    auto ms = static_cast<std::uint32_t>(scaled);
    if (scaled - ms >= 0.5) ++ms;
    if (ms > kLastMillisecond) ms = kLastMillisecond;
    return {ms / 3600000, ms % 3600000 / 60000, ms % 60000 / 1000, ms % 1000};
}

}  // namespace

char* putInteger(char* at, std::int64_t value) {
    if (value >= 0) return putUnsigned(at, static_cast<std::uint64_t>(value));
    *at++ = '-';
    return putUnsigned(at, std::uint64_t{0} - static_cast<std::uint64_t>(value));
}

namespace {

// A value of up to four decimals below 2^51 / 10^4 in its ten-thousandths; false for others.
inline bool tenThousandthsOf(double magnitude, std::uint64_t& units) {
    const double scaled = magnitude * kScale;
    // Also false for NaN and the infinities.
    if (!(scaled < kScaledLimit)) return false;
    units = static_cast<std::uint64_t>(scaled + 0.5);
    // The division rounds as reading the decimal text would: equal, the text reads back exactly.
    return static_cast<double>(units) / kScale == magnitude;
}

// The value's decimal digits from its ten-thousandths, without trailing zeros after the point.
inline char* putTenThousandths(char* at, bool negative, std::uint64_t units) {
    const std::uint64_t whole = units / kScaleUnits;
    const auto fraction = static_cast<unsigned>(units % kScaleUnits);
    if (negative) *at++ = '-';
    at = putUnsigned(at, whole);
    if (fraction == 0) return at;
    *at++ = '.';
    // All four digits, then the end put after the last one that is not a trailing zero.
    putPair(at, fraction / 100);
    putPair(at + 2, fraction % 100);
    return at + fractionDigits(fraction);
}

}  // namespace

char* putShortestReal(char* at, double value) {
    std::uint64_t units = 0;
    if (!tenThousandthsOf(std::fabs(value), units)) return putShortestByLibrary(at, value);
    const std::uint64_t whole = units / kScaleUnits;
    const std::uint64_t fraction = units % kScaleUnits;
    if (fraction == 0 ? whole >= kRoundWholeLimit && whole % kRoundWholeLimit == 0
                      : whole == 0 && fraction < kOneDigitTenThousandths)
        return putShortestByLibrary(at, value);
    return putTenThousandths(at, std::signbit(value), units);
}

void appendShortestFixed(std::string& out, double value) {
    std::uint64_t units = 0;
    if (tenThousandthsOf(std::fabs(value), units)) {
        char text[kRealTextRoom];
        out.append(text, putTenThousandths(text, std::signbit(value), units));
        return;
    }
    char text[kFixedTextRoom];
    out.append(text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr);
}

char* putIsoDate(char* at, DateTime value) {
    const CalendarDate date = calendarDate(value);
    at = putPair(at, date.year / 100);
    at = putPair(at, date.year % 100);
    *at++ = '-';
    at = putPair(at, date.month);
    *at++ = '-';
    return putPair(at, date.day);
}

char* putIsoTime(char* at, DateTime value) {
    const ClockTime time = clockTime(value);
    at = putPair(at, time.hour);
    *at++ = ':';
    at = putPair(at, time.minute);
    *at++ = ':';
    at = putPair(at, time.second);
    if (time.millisecond == 0) return at;
    *at++ = '.';
    at = putPair(at, time.millisecond / 10);
    *at++ = static_cast<char>('0' + time.millisecond % 10);
    return at;
}

char* putIsoDateTime(char* at, DateTime value) {
    at = putIsoDate(at, value);
    *at++ = ' ';
    return putIsoTime(at, value);
}

void appendIsoDate(std::string& out, DateTime value) {
    char text[kIsoDateLength];
    out.append(text, putIsoDate(text, value));
}

void appendIsoTime(std::string& out, DateTime value) {
    char text[kIsoTimeTextRoom];
    out.append(text, putIsoTime(text, value));
}

void appendIsoDateTime(std::string& out, DateTime value) {
    char text[kIsoDateTimeTextRoom];
    out.append(text, putIsoDateTime(text, value));
}

void appendShortestReal(std::string& out, double value) {
    char text[kRealTextRoom];
    out.append(text, putShortestReal(text, value));
}

}  // namespace korvane
