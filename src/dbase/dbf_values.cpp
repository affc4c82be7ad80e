#include "dbase/dbf_values.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <algorithm>
#include <bit>

#include "common/byte_order.h"

namespace korvane {

namespace {

constexpr double kMillisecondsPerDay = 86400000.0;
// DateTime of 0001-01-01 is -693593, so day number d (1 = 0001-01-01) is d - 693594.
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

// Stored text is padded with blanks, often for most of its field: they are stepped over eight
// at a time.
constexpr std::uint64_t kEightBlanks = 0x2020202020202020ull;

std::string_view withoutTrailingBlanks(const std::uint8_t* p, std::size_t size) {
    while (size >= 8 && bytes::le64(p + size - 8) == kEightBlanks) size -= 8;
    while (size > 0 && p[size - 1] == ' ') --size;
    return {reinterpret_cast<const char*>(p), size};
}

std::string_view withoutLeadingBlanks(std::string_view text) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    std::size_t start = 0;
    while (start + 8 <= text.size() && bytes::le64(p + start) == kEightBlanks) start += 8;
    while (start < text.size() && text[start] == ' ') ++start;
    return text.substr(start);
}

// A stored date-time outside the years 1..9999 (a damaged field) is an impossible date: the
// zero date-time, like one that does not parse.
DateTime possibleDateTime(DateTime value) {
    if (!std::isfinite(value)) return 0.0;
    const double day = std::trunc(value);
    return day >= kFirstShowableDay && day <= kLastShowableDay ? value : 0.0;
}

// Day number (1 = 0001-01-01) plus milliseconds into that day, as a DateTime.
DateTime dateTimeFromDayNumber(double dayNumber, double milliseconds) {
    return possibleDateTime(combineDateTime(dayNumber - kDayNumberOffset, milliseconds / kMillisecondsPerDay));
}

DateTime dateTimeFromBdeTimestamp(double value) {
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

// A part of up to four characters: digits, perhaps after a minus sign; anything else is 1.
int datePart(std::string_view text, std::size_t start, std::size_t length) {
    if (start + length > text.size() || length == 0) return 1;
    const char* p = text.data() + start;
    const bool negative = p[0] == '-';
    std::size_t i = negative ? 1 : 0;
    if (i == length) return 1;
    int value = 0;
    for (; i < length; ++i) {
        const auto digit = static_cast<unsigned>(static_cast<unsigned char>(p[i]) - '0');
        if (digit > 9) return 1;
        value = value * 10 + static_cast<int>(digit);
    }
    return negative ? -value : value;
}

// Most stored numbers have few digits and at most one point. Such a number is a whole number
// below 2^53 divided by a power of ten, both exact in a double, so one division gives the
// correctly rounded value that from_chars would give; anything else is left to from_chars.
constexpr std::size_t kMaxExactDigits = 15;
constexpr double kPowersOfTen[kMaxExactDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Adds the digits from at on to whole, up to the first byte that is not one; returns where it stopped.
std::size_t addDigits(std::string_view text, std::size_t at, std::uint64_t& whole) {
    for (; at < text.size(); ++at) {
        const auto digit = static_cast<unsigned>(static_cast<unsigned char>(text[at]) - '0');
        if (digit > 9) break;
        whole = whole * 10 + digit;
    }
    return at;
}

bool parseShortDecimal(std::string_view text, double& value) {
    // At most 16 digits are added before the count is checked: no overflow of 64 bits.
    if (text.size() > kMaxExactDigits + 1) return false;
    std::uint64_t whole = 0;
    const std::size_t point = addDigits(text, 0, whole);
    std::size_t end = point;
    std::size_t decimals = 0;
    if (point < text.size() && text[point] == '.') {
        end = addDigits(text, point + 1, whole);
        decimals = end - point - 1;
    }
    const std::size_t digits = point + decimals;
    if (end != text.size() || digits == 0 || digits > kMaxExactDigits) return false;
    value = static_cast<double>(whole) / kPowersOfTen[decimals];
    return true;
}

// A text-form number in one pass: blanks, an optional sign, digits with at most one point among
// them, blanks. Plain is that shape with at least one digit; whole holds the digits as one
// number while there are at most 19 of them.
struct ScannedDecimal {
    enum class Shape : std::uint8_t { Blank, Plain, Other };
    Shape shape = Shape::Other;
    bool negative = false;
    bool point = false;
    std::size_t digits = 0;
    std::size_t decimals = 0;
    std::uint64_t whole = 0;
};

// Eight bytes at a time: a date's digits are checked at once.
constexpr std::uint64_t kEachByte = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// The high bit of every byte that is a decimal digit.
std::uint64_t digitBytes(std::uint64_t eight) {
    const std::uint64_t low7 = eight & ~kHighBits;
    // Neither sum nor difference carries from one byte into the next.
    return (low7 + 0x50 * kEachByte) & (0xB9 * kEachByte - low7) & ~eight & kHighBits;
}

ScannedDecimal scanDecimal(const std::uint8_t* p, std::size_t size) {
    ScannedDecimal scanned;
    const std::uint8_t* at = p;
    const std::uint8_t* const end = p + size;
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020ull;
    while (end - at >= 8 && bytes::le64(at) == kEightBlanks) at += 8;
    while (at != end && *at == ' ') ++at;
    if (at == end) {
        scanned.shape = ScannedDecimal::Shape::Blank;
        return scanned;
    }
    bool negative = false;
    if (*at == '-' || *at == '+') negative = *at++ == '-';
    const std::uint8_t* const digitsStart = at;
    const std::uint8_t* point = nullptr;
    std::uint64_t whole = 0;  // wraps, unread, past 19 digits
    // The digits before a point, then those after it: a loop each, with one test per byte.
    const auto takeDigits = [&] {
        for (auto digit = static_cast<unsigned>(*at - '0'); digit <= 9; digit = static_cast<unsigned>(*at - '0')) {
            whole = whole * 10 + digit;
            if (++at == end) return;
        }
    };
    if (at != end) takeDigits();
    if (at != end && *at == '.') {
        point = at++;
        if (at != end) takeDigits();
    }
    const auto span = static_cast<std::size_t>(at - digitsStart);
    while (at != end && *at == ' ') ++at;
    scanned.negative = negative;
    scanned.point = point != nullptr;
    scanned.digits = span - (point != nullptr ? 1 : 0);
    scanned.decimals = point != nullptr ? static_cast<std::size_t>(digitsStart + span - point - 1) : 0;
    scanned.whole = whole;
    if (at == end && scanned.digits > 0) scanned.shape = ScannedDecimal::Shape::Plain;
    return scanned;
}

std::string_view trimmedText(const std::uint8_t* p, std::size_t size) {
    return withoutLeadingBlanks(withoutTrailingBlanks(p, size));
}

// The integer of a plain scan with at most maxDigits digits and no point; false otherwise.
template <typename Int>
bool plainInteger(const ScannedDecimal& scanned, std::size_t maxDigits, Int& value) {
    if (scanned.shape != ScannedDecimal::Shape::Plain || scanned.point || scanned.digits > maxDigits) return false;
    const auto magnitude = static_cast<Int>(scanned.whole);
    value = scanned.negative ? -magnitude : magnitude;
    return true;
}

template <typename Int>
bool textFormInteger(const std::uint8_t* p, std::size_t size, std::size_t maxDigits, Int& value) {
    const ScannedDecimal scanned = scanDecimal(p, size);
    if (scanned.shape == ScannedDecimal::Shape::Blank) return false;
    if (!plainInteger(scanned, maxDigits, value)) value = parseInteger<Int>(trimmedText(p, size));
    return true;
}

bool decodeFixedForm(const DbfDecodeContext& context, const DbfFieldDef& def, FieldType requested,
                     const std::uint8_t* p, DbfFieldValue& v, bool& handled) {
    handled = true;
    const bool foxPro = context.version == TableVersion::FoxPro;
    switch (def.nativeFieldType) {
        case 'I':
        case '+':
            v.form = DbfFieldValue::Form::Integer;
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
            v.form = DbfFieldValue::Form::Float;
            v.number = bytes::doubleFromBits(bits);
            return true;
        }
        case '@': {
            if (allZero(p, 4) || allZero(p + 4, 4)) return false;
            const double stored = bytes::doubleFromBits(bytes::be64(p));
            v.form = DbfFieldValue::Form::DateTime;
            v.number = context.dateTimeHandling == TimestampHandling::BDETimeStamp ? dateTimeFromBdeTimestamp(stored)
                                                                  : possibleDateTime(stored);
            return true;
        }
        case 'T':
            if (!foxProDateTime(p, v.number)) return false;
            v.form = DbfFieldValue::Form::DateTime;
            return true;
        case 'Y': {
            const auto amount = static_cast<std::int64_t>(bytes::le64(p));
            if (requested == FieldType::Currency || requested == FieldType::Float) {
                v.form = DbfFieldValue::Form::Float;
                v.number = static_cast<double>(amount) / 10000.0;
            } else {
                v.form = DbfFieldValue::Form::Currency;
                v.integer = amount;
            }
            return true;
        }
        case 'B':
            if (!foxPro) break;
            v.form = DbfFieldValue::Form::Float;
            v.number = bytes::leDouble(p);
            return true;
        case 'M':
        case 'G':
        case 'W':
            if (!def.hasBinaryBlockNumber()) break;
            v.form = DbfFieldValue::Form::Integer;
            v.integer = static_cast<std::int32_t>(bytes::le32(p));
            return v.integer != 0;
        default: break;
    }
    handled = false;
    return false;
}

// Text, logicals and the has-value of the other types.
bool decodeOtherTextForm(const DbfFieldDef& def, FieldType requested, const std::uint8_t* p, DbfFieldValue& v) {
    std::string_view text = withoutTrailingBlanks(p, static_cast<std::size_t>(def.size));
    if (requested != FieldType::String) text = withoutLeadingBlanks(text);
    if (text.empty()) {
        if (requested == FieldType::String) v.form = DbfFieldValue::Form::Text;
        return false;
    }
    switch (requested) {
        case FieldType::String:
            v.form = DbfFieldValue::Form::Text;
            v.text = text.substr(0, text.find('\0'));
            break;
        case FieldType::Boolean:
            v.form = DbfFieldValue::Form::Boolean;
            v.boolean = text.front() == 'T' || text.front() == 't';
            break;
        default: break;  // has-value only
    }
    return true;
}

bool decodeTextForm(const DbfFieldDef& def, FieldType requested, const std::uint8_t* p, DbfFieldValue& v) {
    const auto size = static_cast<std::size_t>(def.size);
    switch (requested) {
        case FieldType::Smallint:
        case FieldType::Integer:
        case FieldType::AutoInc: {
            std::int32_t value = 0;
            if (!textFormInt32(p, size, value)) return false;
            v.form = DbfFieldValue::Form::Integer;
            v.integer = requested == FieldType::Smallint ? static_cast<std::int16_t>(value) : value;
            return true;
        }
        case FieldType::Largeint:
            if (!textFormInt64(p, size, v.integer)) return false;
            v.form = DbfFieldValue::Form::LargeInt;
            return true;
        case FieldType::Float:
        case FieldType::Currency:
            if (!textFormFloat(p, size, v.number)) return false;
            v.form = DbfFieldValue::Form::Float;
            return true;
        case FieldType::Date:
        case FieldType::DateTime:
            if (!textFormDate(p, size, v.number)) return false;
            v.form = DbfFieldValue::Form::DateTime;
            return true;
        default: return decodeOtherTextForm(def, requested, p, v);
    }
}

// Bit position of the null-flags field; known is false when the table has no such bit.
bool flagBitSet(const DbfDecodeContext& context, std::int32_t position, const std::uint8_t* record, bool& known) {
    known = false;
    const DbfFieldDef* flags = context.nullFlagsField;
    if (flags == nullptr || position < 0 || !flags->fitsRecord) return false;
    const std::int32_t byteIndex = position / 8;
    // A bit beyond the null-flags field (a damaged header) tells nothing.
    if (byteIndex >= flags->size) return false;
    known = true;
    return (record[flags->recordOffset + byteIndex] >> (position % 8)) & 1u;
}

bool nullBitSet(const DbfDecodeContext& context, const DbfFieldDef& def, const std::uint8_t* record, bool& known) {
    return flagBitSet(context, def.nullPosition, record, known);
}

bool isVariableLength(const DbfFieldDef& def) {
    return def.nativeFieldType == 'V' || def.holdsBytesInRecord();
}

// The bytes of a varchar or varbinary value: the whole field, unless its length bit says the
// value is shorter, in which case the field's last byte holds its length (never more than
// the bytes before it).
std::string_view variableBytes(const DbfDecodeContext& context, const DbfFieldDef& def, const std::uint8_t* record) {
    const auto size = static_cast<std::size_t>(std::max(def.size, 0));
    const std::uint8_t* p = record + def.recordOffset;
    std::size_t length = size;
    bool known = false;
    if (size > 0 && flagBitSet(context, def.varLengthPosition, record, known)) {
        length = std::min<std::size_t>(p[size - 1], size - 1);
    }
    return {reinterpret_cast<const char*>(p), length};
}

bool decodeVariableLength(const DbfDecodeContext& context, const DbfFieldDef& def, const std::uint8_t* record,
                          DbfFieldValue& v) {
    std::string_view value = variableBytes(context, def, record);
    if (def.nativeFieldType == 'V') value = value.substr(0, value.find('\0'));
    v.form = DbfFieldValue::Form::Text;
    v.text = value;
    return !value.empty();
}

}  // namespace

bool textFormInt32(const std::uint8_t* bytes, std::size_t size, std::int32_t& value) {
    // Nine digits always fit.
    return textFormInteger(bytes, size, 9, value);
}

bool textFormInt64(const std::uint8_t* bytes, std::size_t size, std::int64_t& value) {
    return textFormInteger(bytes, size, 18, value);
}

bool textFormFloat(const std::uint8_t* bytes, std::size_t size, double& value) {
    const ScannedDecimal scanned = scanDecimal(bytes, size);
    switch (scanned.shape) {
        case ScannedDecimal::Shape::Blank: return false;
        case ScannedDecimal::Shape::Plain:
            // What parseShortDecimal gives such a text.
            if (scanned.digits <= kMaxExactDigits) {
                const double magnitude = static_cast<double>(scanned.whole) / kPowersOfTen[scanned.decimals];
                value = scanned.negative ? -magnitude : magnitude;
                return true;
            }
            break;
        case ScannedDecimal::Shape::Other: break;
    }
    value = parseDbfFloat(trimmedText(bytes, size));
    return true;
}

bool textFormDate(const std::uint8_t* bytes, std::size_t size, DateTime& value) {
    constexpr std::size_t kDateBytes = 8;  // yyyymmdd
    if (size == kDateBytes) {
        const std::uint64_t eight = bytes::le64(bytes);
        if (digitBytes(eight) == kHighBits) {
            // Two-digit parts: century, year, month, day.
            const std::uint64_t parts = ((eight - 0x30 * kEachByte) * 10 + ((eight - 0x30 * kEachByte) >> 8)) &
                                        0x00FF00FF00FF00FFull;
            const auto part = [&](int k) { return static_cast<int>((parts >> (16 * k)) & 0xFFFF); };
            DateTime date = 0.0;
            value = tryEncodeDate(part(0) * 100 + part(1), part(2), part(3), date) ? date : 0.0;
            return true;
        }
    }
    const std::string_view text = trimmedText(bytes, size);
    if (text.empty()) return false;
    value = parseDbfDate(text);
    return true;
}

bool foxProDateTime(const std::uint8_t* bytes, DateTime& value) {
    if (allZero(bytes, 8)) return false;
    const std::int64_t julianDay = static_cast<std::int32_t>(bytes::le32(bytes));
    const std::int64_t milliseconds = static_cast<std::int32_t>(bytes::le32(bytes + 4));
    value = dateTimeFromDayNumber(static_cast<double>(julianDay - kJulianDayOfDayZero),
                                  static_cast<double>(milliseconds));
    return true;
}

DateTime parseDbfDate(std::string_view text) {
    DateTime date = 0.0;
    if (!tryEncodeDate(datePart(text, 0, 4), datePart(text, 4, 2), datePart(text, 6, 2), date)) return 0.0;
    return date;
}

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
    if (parseShortDecimal(text, value)) return negative ? -value : value;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc() || end != text.data() + text.size()) return 0.0;
    return negative ? -value : value;
}

bool decodeFieldValue(const DbfDecodeContext& context, const DbfFieldDef& def, FieldType requested,
                      const std::uint8_t* record, DbfFieldValue* dest) {
    if (dest != nullptr) *dest = DbfFieldValue{};
    if (record == nullptr || !def.fitsRecord) {
        if (dest != nullptr && requested == FieldType::String) dest->form = DbfFieldValue::Form::Text;
        return false;
    }
    if (dest == nullptr) {
        bool known = false;
        const bool isNull = nullBitSet(context, def, record, known);
        if (known) return !isNull;
    }
    DbfFieldValue scratch;
    DbfFieldValue& v = dest != nullptr ? *dest : scratch;
    if (isVariableLength(def)) return decodeVariableLength(context, def, record, v);
    const std::uint8_t* p = record + def.recordOffset;
    bool handled = false;
    const bool hasValue = decodeFixedForm(context, def, requested, p, v, handled);
    if (handled) return hasValue;
    return decodeTextForm(def, requested, p, v);
}

}  // namespace korvane
