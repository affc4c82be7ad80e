#include "dbase/dbf_values.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "common/byte_order.h"

namespace korvane {

namespace {

constexpr double kMillisecondsPerDay = 86400000.0;
// TDateTime of 0001-01-01 is -693593, so day number d (1 = 0001-01-01) is d - 693594.
constexpr double kDayNumberOffset = 693594.0;
constexpr std::int64_t kJulianDayOfDayZero = 1721425;
// Date-times the calendar can show: 0001-01-01 .. 9999-12-31.
constexpr double kFirstShowableDay = -693593.0;
constexpr double kLastShowableDay = 2958465.0;

bool allZero(const std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] != 0) return false;
    }
    return true;
}

// A stored date-time outside the years 1..9999 (a damaged field) is an impossible date: the
// zero date-time, like one that does not parse.
TDateTime possibleDateTime(TDateTime value) {
    if (!std::isfinite(value)) return 0.0;
    const double day = std::trunc(value);
    return day >= kFirstShowableDay && day <= kLastShowableDay ? value : 0.0;
}

// Day number (1 = 0001-01-01) plus milliseconds into that day, as a TDateTime.
TDateTime dateTimeFromDayNumber(double dayNumber, double milliseconds) {
    return possibleDateTime(combineDateTime(dayNumber - kDayNumberOffset, milliseconds / kMillisecondsPerDay));
}

TDateTime dateTimeFromBdeTimestamp(double value) {
    if (!std::isfinite(value)) return 0.0;
    const double milliseconds = std::nearbyint(value);  // ties to even in the default mode
    const double day = std::floor(milliseconds / kMillisecondsPerDay);
    return dateTimeFromDayNumber(day, milliseconds - day * kMillisecondsPerDay);
}

template <typename Int>
Int parseInteger(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return 0;
    }
    if (text.empty()) return 0;
    Int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

int datePart(std::string_view text, std::size_t start, std::size_t length) {
    if (start + length > text.size()) return 1;
    const std::string_view digits = text.substr(start, length);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return 1;
    return value;
}

TDateTime parseDate(std::string_view text) {
    TDateTime date = 0.0;
    if (!tryEncodeDate(datePart(text, 0, 4), datePart(text, 4, 2), datePart(text, 6, 2), date)) return 0.0;
    return date;
}

bool decodeFixedForm(const TDbfDecodeContext& context, const TDbfFieldDef& def, TFieldType requested,
                     const std::uint8_t* p, TDbfFieldValue& v, bool& handled) {
    handled = true;
    const bool foxPro = context.version == verFoxPro;
    switch (def.NativeFieldType) {
        case 'I':
        case '+':
            v.form = TDbfFieldValue::fmInteger;
            if (foxPro) {
                v.integer = static_cast<std::int32_t>(bytes::le32(p));
                return true;
            }
            if (allZero(p, 4)) return false;
            v.integer = static_cast<std::int32_t>(bytes::be32(p) ^ 0x80000000u);
            return true;
        case 'O': {
            if (allZero(p, 8)) return false;
            std::uint64_t bits = bytes::be64(p);
            bits = (bits & 0x8000000000000000ull) ? (bits & 0x7FFFFFFFFFFFFFFFull) : ~bits;
            v.form = TDbfFieldValue::fmFloat;
            v.number = bytes::doubleFromBits(bits);
            return true;
        }
        case '@': {
            if (allZero(p, 4) || allZero(p + 4, 4)) return false;
            const double stored = bytes::doubleFromBits(bytes::be64(p));
            v.form = TDbfFieldValue::fmDateTime;
            v.number = context.dateTimeHandling == dtBDETimeStamp ? dateTimeFromBdeTimestamp(stored)
                                                                  : possibleDateTime(stored);
            return true;
        }
        case 'T': {
            if (allZero(p, 8)) return false;
            const std::int64_t julianDay = static_cast<std::int32_t>(bytes::le32(p));
            const std::int64_t milliseconds = static_cast<std::int32_t>(bytes::le32(p + 4));
            v.form = TDbfFieldValue::fmDateTime;
            v.number = dateTimeFromDayNumber(static_cast<double>(julianDay - kJulianDayOfDayZero),
                                             static_cast<double>(milliseconds));
            return true;
        }
        case 'Y': {
            const auto amount = static_cast<std::int64_t>(bytes::le64(p));
            if (requested == ftCurrency || requested == ftFloat) {
                v.form = TDbfFieldValue::fmFloat;
                v.number = static_cast<double>(amount) / 10000.0;
            } else {
                v.form = TDbfFieldValue::fmCurrency;
                v.integer = amount;
            }
            return true;
        }
        case 'B':
            if (!foxPro) break;
            v.form = TDbfFieldValue::fmFloat;
            v.number = bytes::leDouble(p);
            return true;
        case 'M':
        case 'G':
            if (!def.HasBinaryBlockNumber()) break;
            v.form = TDbfFieldValue::fmInteger;
            v.integer = static_cast<std::int32_t>(bytes::le32(p));
            return v.integer != 0;
        default: break;
    }
    handled = false;
    return false;
}

bool decodeTextForm(const TDbfFieldDef& def, TFieldType requested, const std::uint8_t* p, TDbfFieldValue& v) {
    std::string_view text(reinterpret_cast<const char*>(p), static_cast<std::size_t>(def.Size));
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (requested != ftString) {
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    }
    if (text.empty()) {
        if (requested == ftString) v.form = TDbfFieldValue::fmText;
        return false;
    }
    switch (requested) {
        case ftString:
            v.form = TDbfFieldValue::fmText;
            v.text = text.substr(0, text.find('\0'));
            break;
        case ftSmallint:
        case ftInteger:
        case ftAutoInc:
            v.form = TDbfFieldValue::fmInteger;
            v.integer = parseDbfInt32(text);
            if (requested == ftSmallint) v.integer = static_cast<std::int16_t>(v.integer);
            break;
        case ftLargeint:
            v.form = TDbfFieldValue::fmLargeInt;
            v.integer = parseDbfInt64(text);
            break;
        case ftFloat:
        case ftCurrency:
            v.form = TDbfFieldValue::fmFloat;
            v.number = parseDbfFloat(text);
            break;
        case ftBoolean:
            v.form = TDbfFieldValue::fmBoolean;
            v.boolean = text.front() == 'T' || text.front() == 't';
            break;
        case ftDate:
        case ftDateTime:
            v.form = TDbfFieldValue::fmDateTime;
            v.number = parseDate(text);
            break;
        default: break;  // has-value only
    }
    return true;
}

bool nullBitSet(const TDbfDecodeContext& context, const TDbfFieldDef& def, const std::uint8_t* record, bool& known) {
    known = false;
    const TDbfFieldDef* flags = context.nullFlagsField;
    if (flags == nullptr || def.NullPosition < 0 || !flags->FitsRecord) return false;
    const std::int32_t byteIndex = def.NullPosition / 8;
    // A bit beyond the null-flags field (a damaged header) tells nothing.
    if (byteIndex >= flags->Size) return false;
    known = true;
    return (record[flags->RecordOffset + byteIndex] >> (def.NullPosition % 8)) & 1u;
}

}  // namespace

std::int32_t parseDbfInt32(std::string_view text) { return parseInteger<std::int32_t>(text); }
std::int64_t parseDbfInt64(std::string_view text) { return parseInteger<std::int64_t>(text); }

double parseDbfFloat(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() == '+' || text.front() == '-') return 0.0;
    // from_chars would take "inf" and "nan"; a number starts with a digit or a point.
    if (!(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.')) return 0.0;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc() || end != text.data() + text.size()) return 0.0;
    return negative ? -value : value;
}

bool decodeFieldValue(const TDbfDecodeContext& context, const TDbfFieldDef& def, TFieldType requested,
                      const std::uint8_t* record, TDbfFieldValue* dest) {
    if (dest != nullptr) *dest = TDbfFieldValue{};
    if (record == nullptr || !def.FitsRecord) {
        if (dest != nullptr && requested == ftString) dest->form = TDbfFieldValue::fmText;
        return false;
    }
    if (dest == nullptr) {
        bool known = false;
        const bool isNull = nullBitSet(context, def, record, known);
        if (known) return !isNull;
    }
    TDbfFieldValue scratch;
    TDbfFieldValue& v = dest != nullptr ? *dest : scratch;
    const std::uint8_t* p = record + def.RecordOffset;
    bool handled = false;
    const bool hasValue = decodeFixedForm(context, def, requested, p, v, handled);
    if (handled) return hasValue;
    return decodeTextForm(def, requested, p, v);
}

}  // namespace korvane
