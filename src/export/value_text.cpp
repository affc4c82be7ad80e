#include "export/value_text.h"

#include <array>
#include <cmath>
#include <cstring>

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

constexpr std::array<char, 200> digitPairs() {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}
constexpr std::array<char, 200> kDigitPairs = digitPairs();

// value below 100, as two digits.
char* putPair(char* at, unsigned value) {
    std::memcpy(at, &kDigitPairs[2 * value], 2);
    return at + 2;
}

char* putShortestByLibrary(char* at, double value) { return std::to_chars(at, at + kRealTextRoom, value).ptr; }

// The digits a fraction of ten-thousandths (1..9999) keeps without its trailing zeros.
std::size_t fractionDigits(unsigned fraction) {
    if (fraction % 10 != 0) return 4;
    if (fraction % 100 != 0) return 3;
    if (fraction % 1000 != 0) return 2;
    return 1;
}

}  // namespace

char* putShortestReal(char* at, double value) {
    const double magnitude = std::fabs(value);
    const double scaled = magnitude * kScale;
    // Also sends NaN and the infinities to the library.
    if (!(scaled < kScaledLimit)) return putShortestByLibrary(at, value);
    const auto units = static_cast<std::uint64_t>(scaled + 0.5);
    // The division rounds as reading the decimal text would: equal, the text reads back exactly.
    if (static_cast<double>(units) / kScale != magnitude) return putShortestByLibrary(at, value);
    const std::uint64_t whole = units / kScaleUnits;
    const auto fraction = static_cast<unsigned>(units % kScaleUnits);
    if (fraction == 0 ? whole >= kRoundWholeLimit && whole % kRoundWholeLimit == 0
                      : whole == 0 && fraction < kOneDigitTenThousandths)
        return putShortestByLibrary(at, value);
    if (std::signbit(value)) *at++ = '-';
    at = std::to_chars(at, at + kIntegerTextRoom, whole).ptr;
    if (fraction == 0) return at;
    *at++ = '.';
    // All four digits, then the end put after the last one that is not a trailing zero.
    putPair(at, fraction / 100);
    putPair(at + 2, fraction % 100);
    return at + fractionDigits(fraction);
}

char* putIsoDate(char* at, DateTime value) {
    const DateParts date = decodeDate(value);
    const auto year = static_cast<unsigned>(date.year);
    at = putPair(at, year / 100);
    at = putPair(at, year % 100);
    *at++ = '-';
    at = putPair(at, static_cast<unsigned>(date.month));
    *at++ = '-';
    return putPair(at, static_cast<unsigned>(date.day));
}

char* putIsoTime(char* at, DateTime value) {
    const TimeParts time = decodeTime(value);
    at = putPair(at, static_cast<unsigned>(time.hour));
    *at++ = ':';
    at = putPair(at, static_cast<unsigned>(time.minute));
    *at++ = ':';
    at = putPair(at, static_cast<unsigned>(time.second));
    if (time.millisecond == 0) return at;
    const auto millisecond = static_cast<unsigned>(time.millisecond);
    *at++ = '.';
    at = putPair(at, millisecond / 10);
    *at++ = static_cast<char>('0' + millisecond % 10);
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
