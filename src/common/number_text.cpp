// Numbers as text: the general and fixed forms the exports and the grid print, and the
// parsers of integer and floating-point text.
#include "common/system_formats.h"
#include "common/two_digits.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <limits>

#include "common/exception.h"
#include "common/text_parsing.h"

namespace korvane {

using text_parsing::invalid;
using text_parsing::trimmed;

namespace {

// Amounts and prices mostly carry a few decimals. A value that is the double nearest to
// k / 10000 for an integer k of at most 15 digits is read back from k's digits and from no
// other text of at most 15 digits, so k's digits are its shortest form and print as they are.
constexpr int kScaledDecimals = 4;
constexpr double kScale = 10000.0;
constexpr double kScaledLimit = 1e11;  // |k| below 10^15
constexpr unsigned long long kPowersOfTen[] = {1, 10, 100, 1000, 10000};

bool tenThousandths(double value, unsigned long long& magnitude) {
    if (!(std::fabs(value) < kScaledLimit)) return false;
    const double product = value * kScale;
    const long long scaled = static_cast<long long>(product < 0 ? product - 0.5 : product + 0.5);
    if (static_cast<double>(scaled) / kScale != value) return false;
    magnitude = scaled < 0 ? 0ULL - static_cast<unsigned long long>(scaled) : static_cast<unsigned long long>(scaled);
    return true;
}

constexpr unsigned long long kAllPowersOfTen[] = {1ULL,
                                                  10ULL,
                                                  100ULL,
                                                  1000ULL,
                                                  10000ULL,
                                                  100000ULL,
                                                  1000000ULL,
                                                  10000000ULL,
                                                  100000000ULL,
                                                  1000000000ULL,
                                                  10000000000ULL,
                                                  100000000000ULL,
                                                  1000000000000ULL,
                                                  10000000000000ULL,
                                                  100000000000000ULL,
                                                  1000000000000000ULL,
                                                  10000000000000000ULL,
                                                  100000000000000000ULL,
                                                  1000000000000000000ULL,
                                                  10000000000000000000ULL};

// How many decimal digits value has: its bit length times log10(2) (1233 / 4096) is the
// count or one more than it.
std::size_t decimalDigits(unsigned long long value) {
    const unsigned long long nonZero = value | 1;
    const auto bits = static_cast<std::size_t>(64 - __builtin_clzll(nonZero));
    const std::size_t estimate = (bits * 1233) >> 12;
    return estimate + (nonZero >= kAllPowersOfTen[estimate] ? 1 : 0);
}

// The decimal digits of value; most values are short, and fit 32 bits, whose divisions cost less.
char* putUnsigned(char* p, unsigned long long value) {
    if (value < 100) {
        if (value < 10) {
            *p = static_cast<char>('0' + value);
            return p + 1;
        }
        putTwoDigits(p, static_cast<unsigned>(value));
        return p + 2;
    }
    const std::size_t length = decimalDigits(value);
    char* at = p + length;
    while (value > 0xFFFFFFFFULL) {
        at -= 2;
        putTwoDigits(at, static_cast<unsigned>(value % 100));
        value /= 100;
    }
    auto small = static_cast<std::uint32_t>(value);
    while (small >= 100) {
        at -= 2;
        putTwoDigits(at, small % 100);
        small /= 100;
    }
    if (small >= 10)
        putTwoDigits(at - 2, small);
    else
        at[-1] = static_cast<char>('0' + small);
    return p + length;
}

// The first digits (1 to 4) of a fraction of 10^4 or less, zero-padded.
char* putFraction(char* p, unsigned fraction, int digits) {
    switch (digits) {
        case 1: *p = static_cast<char>('0' + fraction); break;
        case 2: putTwoDigits(p, fraction); break;
        case 3:
            *p = static_cast<char>('0' + fraction / 100);
            putTwoDigits(p + 1, fraction % 100);
            break;
        default:
            putTwoDigits(p, fraction / 100);
            putTwoDigits(p + 2, fraction % 100);
            break;
    }
    return p + digits;
}

// units / 10^decimals written out positionally.
char* putDecimal(char* p, bool negative, unsigned long long units, int decimals, bool dropTrailingZeros,
                 char decimalSeparator) {
    const unsigned long long whole = units / kPowersOfTen[decimals];
    auto fraction = static_cast<unsigned>(units % kPowersOfTen[decimals]);
    if (negative) *p++ = '-';
    p = putUnsigned(p, whole);
    int digits = decimals;
    if (dropTrailingZeros) {
        // A fraction of 10^4 or less has at most three trailing zeros when it is not 0.
        if (fraction == 0) return p;
        if (fraction % 100 == 0) {
            fraction /= 100;
            digits -= 2;
        }
        if (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
    }
    if (digits > 0) {
        *p++ = decimalSeparator;
        p = putFraction(p, fraction, digits);
    }
    return p;
}

char* putText(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

// The fixed form's units (1/10^decimals) from k: the binary value lies within far less than
// 1/10000 of k / 10000, so it rounds as k does, except on a decimal tie, where the binary
// value's side decides (and the general conversion is left to do it).
bool fixedUnits(double value, int decimals, unsigned long long& units) {
    unsigned long long magnitude;
    if (decimals < 0 || decimals > kScaledDecimals || !tenThousandths(value, magnitude)) return false;
    const unsigned long long unit = kPowersOfTen[kScaledDecimals - decimals];
    units = magnitude / unit;
    const unsigned long long rest = magnitude % unit;
    if (2 * rest == unit) return false;
    if (2 * rest > unit) ++units;
    return true;
}

}  // namespace

char* putFloatGeneral(char* out, double value, char decimalSeparator) {
    if (std::isnan(value)) return putText(out, "NAN");
    if (std::isinf(value)) return putText(out, value < 0 ? "-INF" : "INF");
    if (value == 0) {
        *out++ = '0';
        return out;
    }
    unsigned long long magnitude;
    if (tenThousandths(value, magnitude))
        return putDecimal(out, value < 0, magnitude, kScaledDecimals, true, decimalSeparator);
    // 15 correctly rounded significant digits, without going through printf. The shortest
    // form that reads back is usually short; when it has at most 15 digits, rounding to 15
    // digits gives the same digits, so the costlier fixed-precision conversion is skipped.
    char buffer[40];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
    std::size_t e = scientific.find('e');
    const bool negative = scientific[0] == '-';
    char digits[24];
    std::size_t count = 0;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (scientific[i] != '.') digits[count++] = scientific[i];
    if (count > 15) {
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
        scientific = std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer));
        e = scientific.find('e');
        count = 0;
        for (std::size_t i = negative ? 1 : 0; i < e; ++i)
            if (scientific[i] != '.') digits[count++] = scientific[i];
    }
    int exponent = 0;
    std::from_chars(scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1),
                    scientific.data() + scientific.size(), exponent);
    while (count > 1 && digits[count - 1] == '0') --count;
    const std::string_view significant(digits, count);

    if (negative) *out++ = '-';
    const int integerDigits = exponent + 1;
    if (integerDigits > 15 || integerDigits < -3) {
        *out++ = significant[0];
        if (count > 1) {
            *out++ = decimalSeparator;
            out = putText(out, significant.substr(1));
        }
        *out++ = 'E';
        return std::to_chars(out, out + 8, exponent).ptr;
    }
    if (integerDigits <= 0) {
        *out++ = '0';
        *out++ = decimalSeparator;
        for (int i = integerDigits; i < 0; ++i) *out++ = '0';
        return putText(out, significant);
    }
    const auto whole = static_cast<std::size_t>(integerDigits);
    if (count <= whole) {
        out = putText(out, significant);
        for (std::size_t i = count; i < whole; ++i) *out++ = '0';
        return out;
    }
    out = putText(out, significant.substr(0, whole));
    *out++ = decimalSeparator;
    return putText(out, significant.substr(whole));
}

char* putFloatFixed(char* out, double value, int decimals, char decimalSeparator) {
    if (!std::isfinite(value)) return putFloatGeneral(out, value, decimalSeparator);
    unsigned long long units;
    if (fixedUnits(value, decimals, units))
        return putDecimal(out, std::signbit(value), units, decimals, false, decimalSeparator);
    char buffer[kFloatFixedRoom];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                      std::clamp(decimals, 0, 60));
    for (char* p = buffer; p != result.ptr; ++p) *out++ = *p == '.' ? decimalSeparator : *p;
    return out;
}

void appendFloatGeneral(std::string& out, double value, char decimalSeparator) {
    char text[kFloatGeneralRoom];
    out.append(text, putFloatGeneral(text, value, decimalSeparator));
}

void appendFloatFixed(std::string& out, double value, int decimals, char decimalSeparator) {
    char text[kFloatFixedRoom];
    out.append(text, putFloatFixed(text, value, decimals, decimalSeparator));
}

char* putInteger(char* out, long long value) {
    if (value < 0) *out++ = '-';
    return putUnsigned(out, value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value));
}

std::size_t integerTextLength(long long value) {
    const unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    return (value < 0 ? 1 : 0) + decimalDigits(magnitude);
}

std::size_t floatGeneralLength(double value) {
    unsigned long long magnitude;
    if (tenThousandths(value, magnitude)) {
        // As putDecimal drops them: at most three trailing zeros of a fraction that is not 0.
        auto fraction = static_cast<unsigned>(magnitude % kPowersOfTen[kScaledDecimals]);
        std::size_t decimals = 0;
        if (fraction != 0) {
            decimals = kScaledDecimals;
            if (fraction % 100 == 0) {
                fraction /= 100;
                decimals -= 2;
            }
            if (fraction % 10 == 0) --decimals;
        }
        return (value < 0 ? 1 : 0) + decimalDigits(magnitude / kPowersOfTen[kScaledDecimals]) +
               (decimals > 0 ? 1 + decimals : 0);
    }
    char text[kFloatGeneralRoom];
    return static_cast<std::size_t>(putFloatGeneral(text, value, '.') - text);
}

// An integer's text has no more characters than the text it was read from: the digits less
// any leading zeros, and the sign only when the value is below zero.
std::size_t integerTextBound(std::string_view digits) { return std::max<std::size_t>(digits.size(), 1); }

// A decimal of at most 15 digits reads as the one double nearest to it and as no other such
// decimal, so the general text's digits are its own, without trailing zeros, at the same
// place: no longer than the decimal, but for a "0" before a point that starts it. Below
// 0.0001, where the general text turns to an exponent, the decimal's four zeros after its
// point already take what the exponent takes.
std::optional<std::size_t> generalTextBound(std::string_view decimal) {
    constexpr std::size_t kExactDigits = 15;
    const auto isDigit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
    const char* p = decimal.data();
    const char* const end = p + decimal.size();
    if (p != end && (*p == '+' || *p == '-')) ++p;
    const char* const wholeStart = p;
    while (p != end && isDigit(*p)) ++p;
    const auto wholeDigits = static_cast<std::size_t>(p - wholeStart);
    std::size_t digits = wholeDigits;
    if (p != end && *p == '.') {
        const char* const fractionStart = ++p;
        while (p != end && isDigit(*p)) ++p;
        digits += static_cast<std::size_t>(p - fractionStart);
    }
    if (p != end || digits > kExactDigits) return std::nullopt;
    if (digits == 0) return 1;  // reads as 0
    return decimal.size() + (wholeDigits == 0 ? 1 : 0);
}

std::size_t floatFixedLength(double value, int decimals) {
    unsigned long long units;
    if (std::isfinite(value) && fixedUnits(value, decimals, units)) {
        const auto places = static_cast<std::size_t>(decimals);
        return (std::signbit(value) ? 1 : 0) + decimalDigits(units / kPowersOfTen[decimals]) +
               (places > 0 ? 1 + places : 0);
    }
    char text[kFloatFixedRoom];
    return static_cast<std::size_t>(putFloatFixed(text, value, decimals, '.') - text);
}

std::string formatFloatGeneral(double value, const SystemFormats& f) {
    std::string text;
    appendFloatGeneral(text, value, f.decimalSeparator);
    return text;
}

std::string formatFloatFixed(double value, int decimals, const SystemFormats& f) {
    std::string text;
    appendFloatFixed(text, value, decimals, f.decimalSeparator);
    return text;
}

long long strToInt64(std::string_view text) {
    const std::string t = trimmed(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    int base = 10;
    if (i < t.size() && t[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= t.size()) invalid(text, "integer value");
    unsigned long long value = 0;
    for (; i < t.size(); ++i) {
        const int c = std::tolower(static_cast<unsigned char>(t[i]));
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else invalid(text, "integer value");
        if (value > (std::numeric_limits<unsigned long long>::max() - digit) / base)
            invalid(text, "integer value");
        value = value * base + digit;
    }
    const unsigned long long limit = negative ? 9223372036854775808ULL : 9223372036854775807ULL;
    if (value > limit) invalid(text, "integer value");
    return negative ? static_cast<long long>(0 - value) : static_cast<long long>(value);
}

int strToInt(std::string_view text) {
    const long long value = strToInt64(text);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        invalid(text, "integer value");
    return static_cast<int>(value);
}

double strToFloat(std::string_view text, const SystemFormats& f) {
    std::string t = trimmed(text);
    for (char c : t) {
        const bool allowed = std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' ||
                             c == 'e' || c == 'E' || c == f.decimalSeparator;
        if (!allowed) invalid(text, "floating point value");
    }
    for (char& c : t)
        if (c == f.decimalSeparator) c = '.';
    if (t.empty()) invalid(text, "floating point value");
    // strtod follows the C locale here: the process never changes LC_NUMERIC.
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size() || errno == ERANGE) invalid(text, "floating point value");
    return value;
}

}  // namespace korvane
