#include "paradox/paradox_values.h"

#include <charconv>
#include <cmath>

#include "common/byte_order.h"

namespace korvane::paradox_values {

namespace {
constexpr std::uint64_t kTopBit64 = std::uint64_t{1} << 63;
constexpr std::int32_t kMillisecondsPerHour = 3600000;
constexpr std::int32_t kMillisecondsPerMinute = 60000;
constexpr std::int32_t kMillisecondsPerSecond = 1000;
constexpr std::uint8_t kBcdNegativeMask = 0xC0;
constexpr std::uint8_t kBcdNegative = 0x40;  // bit 6 set, bit 7 clear
constexpr std::uint8_t kBcdScaleMask = 0x3F;
}  // namespace

std::int16_t smallintValue(const std::uint8_t* stored) {
    return static_cast<std::int16_t>(bytes::be16(stored) ^ 0x8000u);
}

std::int32_t longValue(const std::uint8_t* stored) {
    return static_cast<std::int32_t>(bytes::be32(stored) ^ 0x80000000u);
}

double floatValue(const std::uint8_t* stored) {
    std::uint64_t bits = bytes::be64(stored);
    bits = (bits & kTopBit64) != 0 ? (bits & ~kTopBit64) : ~bits;
    return bytes::doubleFromBits(bits);
}

double timestampMilliseconds(const std::uint8_t* stored) {
    return bytes::doubleFromBits(bytes::be64(stored) ^ kTopBit64);
}

double dateTimeOfTimestamp(double milliseconds) {
    const double days = milliseconds / kMillisecondsPerDay;
    const double whole = std::trunc(days);
    if (whole >= kDayNumberOfDateTimeZero) return days - kDayNumberOfDateTimeZero;
    return (whole - kDayNumberOfDateTimeZero) - (days - whole);
}

DateTime dateValue(const std::uint8_t* stored) {
    return static_cast<double>(std::int64_t{longValue(stored)} - kDayNumberOfDateTimeZero);
}

DateTime timestampValue(const std::uint8_t* stored) { return dateTimeOfTimestamp(timestampMilliseconds(stored)); }

DateTime timeValue(const std::uint8_t* stored) {
    const std::int32_t ms = longValue(stored);
    // A negative count gives negative parts, which the time encoding rejects like an hour of 24.
    return encodeTime(ms / kMillisecondsPerHour, (ms % kMillisecondsPerHour) / kMillisecondsPerMinute,
                      (ms % kMillisecondsPerMinute) / kMillisecondsPerSecond, ms % kMillisecondsPerSecond);
}

std::string bcdText(const std::uint8_t* stored) {
    std::string text(1 + kBcdDigits, '0');
    text[0] = '+';
    const bool negative = (stored[0] & kBcdNegativeMask) == kBcdNegative;
    if (negative) text[0] = '-';
    for (int k = 0; k < kBcdDigits / 2; ++k) {
        std::uint8_t byte = stored[k + 1];
        if (negative) byte = static_cast<std::uint8_t>(~byte);
        text[static_cast<std::size_t>(1 + 2 * k)] = static_cast<char>('0' + (byte >> 4));
        text[static_cast<std::size_t>(2 + 2 * k)] = static_cast<char>('0' + (byte & 0x0F));
    }
    // Position p (counted from 1) of the point: the last `scale` digits become the fraction.
    const int scale = stored[0] & kBcdScaleMask;
    const int position = 1 + kBcdDigits + 1 - scale;
    if (position >= 1 && position <= 1 + kBcdDigits) text.insert(static_cast<std::size_t>(position - 1), 1, '.');
    return text;
}

bool parseDecimalText(const std::string& text, double& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t start = i;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (!digits) return false;
    double magnitude = 0;
    const auto result = std::from_chars(text.data() + start, text.data() + text.size(), magnitude,
                                        std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace korvane::paradox_values
