#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/date_time.h"
#include "common/system_formats.h"
#include "dbase/dbf_fields.h"
#include "dbase/dbf_values.h"

namespace korvane::test {
namespace {

// A one-field record: deletion byte, then the field's bytes.
struct Decoded {
    bool hasValue;
    DbfFieldValue value;
    std::string record;  // keeps value.text alive
};

Decoded decode(TableVersion version, char letter, int length, int decimals, const std::string& bytes,
               FieldType requested = FieldType::Unknown, TimestampHandling handling = TimestampHandling::BDETimeStamp) {
    DbfFieldDef def;
    def.recordOffset = 1;
    def.size = length;
    def.precision = decimals;
    applyFieldTypeLetter(def, static_cast<std::uint8_t>(letter), length, decimals, version);
    Decoded d;
    d.record = " " + bytes;
    d.record.resize(1 + static_cast<std::size_t>(std::max(length, 8)), ' ');
    DbfDecodeContext context{version, handling, nullptr};
    d.hasValue = decodeFieldValue(context, def, requested == FieldType::Unknown ? def.fieldType : requested,
                                  reinterpret_cast<const std::uint8_t*>(d.record.data()), &d.value);
    return d;
}

TEST(TextFormValues, StringsKeepLeadingSpacesAndStopAtNul) {
    const struct {
        std::string bytes;
        bool hasValue;
        std::string text;
    } cases[] = {
        {"  ab  ", true, "  ab"},
        {"      ", false, ""},
        {std::string("ab\0cd ", 6), true, "ab"},
        {std::string("\0\0\0\0\0\0", 6), true, ""},
    };
    for (const auto& c : cases) {
        const Decoded d = decode(TableVersion::DBase3, 'C', 6, 0, c.bytes);
        EXPECT_EQ(d.hasValue, c.hasValue) << c.bytes;
        EXPECT_EQ(d.value.form, DbfFieldValue::Form::Text);
        EXPECT_EQ(d.value.text, c.text);
    }
}

TEST(TextFormValues, NumbersParseOrGiveZeroAndBlankIsNull) {
    const struct {
        char letter;
        int length, decimals;
        std::string bytes;
        bool hasValue;
        double value;
    } cases[] = {
        {'N', 5, 2, " 12.5", true, 12.5},     {'N', 5, 2, "  abc", true, 0.0},
        {'N', 5, 2, "     ", false, 0.0},     {'N', 4, 0, "  -7", true, -7},
        {'N', 10, 0, "987654321012", true, 0}, // only 10 bytes: 9876543210
        {'F', 10, 3, "  -1.5E+02", true, -150.0}, {'N', 6, 2, " 1,5  ", true, 0.0},
        {'N', 5, 0, "+12  ", true, 12},       {'N', 5, 0, "+-12 ", true, 0},
        {'N', 8, 1, "     inf", true, 0.0},    {'N', 9, 0, "999999999", true, 999999999},
    };
    for (const auto& c : cases) {
        const Decoded d = decode(TableVersion::DBase3, c.letter, c.length, c.decimals, c.bytes);
        EXPECT_EQ(d.hasValue, c.hasValue) << c.bytes;
        if (!c.hasValue) continue;
        if (d.value.form == DbfFieldValue::Form::Float) {
            EXPECT_DOUBLE_EQ(d.value.number, c.value) << c.bytes;
        } else if (c.length == 10) {
            EXPECT_EQ(d.value.form, DbfFieldValue::Form::LargeInt);
            EXPECT_EQ(d.value.integer, 9876543210LL);
        } else {
            EXPECT_EQ(d.value.integer, static_cast<std::int64_t>(c.value)) << c.bytes;
        }
    }
}

TEST(TextFormValues, IntegersThatDoNotFitGiveZero) {
    EXPECT_EQ(parseDbfInt32("2147483647"), 2147483647);
    EXPECT_EQ(parseDbfInt32("2147483648"), 0);
    EXPECT_EQ(parseDbfInt64("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(parseDbfInt64("99999999999999999999"), 0);
    EXPECT_EQ(parseDbfInt32("12a"), 0);
    EXPECT_DOUBLE_EQ(parseDbfFloat(".5"), 0.5);
    EXPECT_DOUBLE_EQ(parseDbfFloat("nan"), 0.0);
}

// The whole text through the standard library, as a number field is read when it is no short
// decimal: the reference the quick path must agree with, bit for bit.
double parsedByTheLibrary(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.')) return 0.0;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0.0;
    return negative ? -value : value;
}

TEST(TextFormValues, NumbersReadExactlyAsTheLibraryReadsThem) {
    std::vector<std::string> texts = {"0",          "-0",          "0.1",        "1.",         ".",
                                      "-.5",        "123456789012345", "1234567890123456", "0.000000000000001",
                                      "99999999999999.9", "9007199254740993", "1.2.3", "12E3", "0.30000000000000004",
                                      "00000000000000012.5", "+-1", "1e400", "5e-400"};
    std::mt19937 random(7);
    const std::string alphabet = "0123456789012345678901234567890123456789..-E";
    for (int i = 0; i < 200000; ++i) {
        std::string text(1 + random() % 20, '0');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const double got = parseDbfFloat(text);
        const double want = parsedByTheLibrary(text);
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << text << ": " << got << " vs " << want;
    }
}

// A survey of column widths passes over values whose stored digits cannot print longer than
// the widest text it has met, so those bounds must hold for every text the field can hold.
TEST(TextFormValues, NumbersPrintNoLongerThanTheBoundOfTheirDigits) {
    struct Case {
        const char* text;
        std::optional<std::size_t> bound;
        std::size_t printed;  // floatGeneralLength of what the text reads as
    };
    const Case cases[] = {
        {"123.45", 6, 6},           {"1.50", 4, 3},         {".75", 4, 4},          {"-.5", 4, 4},
        {"+7", 2, 1},               {"007.10", 6, 3},       {"0.00001", 7, 4},      {"-0.000012345", 12, 10},
        {"", 1, 1},                 {"-", 1, 1},            {".", 1, 1},            {"5.", 2, 1},
        {"999999999999999", 15, 15}, {"99999999999999.9", 16, 16},
        // More digits than a double keeps, or an exponent: these may print longer than they are.
        {"1234567890123456", std::nullopt, 19}, {"1e5", std::nullopt, 6}, {"1.2.3", std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(generalTextBound(c.text), c.bound);
        EXPECT_EQ(floatGeneralLength(parseDbfFloat(c.text)), c.printed);
    }

    std::mt19937 random(11);
    std::vector<std::string> texts;
    const auto digits = [&](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += static_cast<char>('0' + random() % (random() % 4 ? 10 : 2));
        return text;
    };
    for (int i = 0; i < 300000; ++i) {
        std::string text = i % 3 == 0 ? "-" : (i % 7 == 0 ? "+" : "");
        text += digits(random() % 17);
        if (random() % 3) text += "." + digits(random() % 17);
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        if (const std::optional<std::size_t> bound = generalTextBound(text)) {
            ASSERT_LE(floatGeneralLength(parseDbfFloat(text)), *bound) << text;
        }
        const std::string whole = text.substr(0, text.find('.'));
        ASSERT_LE(std::to_string(parseDbfInt32(whole)).size(), integerTextBound(whole)) << whole;
        ASSERT_LE(std::to_string(parseDbfInt64(whole)).size(), integerTextBound(whole)) << whole;
    }
}

// What a text-form field read before it was read in one pass: blanks cut off both ends, no
// value when nothing is left, else the whole text through the parser of its type.
std::string_view withoutBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

template <typename Value, typename Parse>
void expectOnePassReadsAsTheTrimmedText(const std::string& field, bool (*onePass)(const std::uint8_t*, std::size_t, Value&),
                                        Parse parse) {
    // Sentinel bits: a field without a value leaves the value as it was.
    Value got{};
    std::memset(&got, 0x5A, sizeof got);
    const Value untouched = got;
    const bool hasValue = onePass(reinterpret_cast<const std::uint8_t*>(field.data()), field.size(), got);
    const std::string_view text = withoutBlanks(field);
    ASSERT_EQ(hasValue, !text.empty()) << '[' << field << ']';
    const Value want = hasValue ? parse(text) : untouched;
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << '[' << field << "]: " << got << " vs " << want;
}

void expectEveryTypeReadsAsTheTrimmedText(const std::string& field) {
    expectOnePassReadsAsTheTrimmedText(field, textFormFloat, parseDbfFloat);
    expectOnePassReadsAsTheTrimmedText(field, textFormInt32, parseDbfInt32);
    expectOnePassReadsAsTheTrimmedText(field, textFormInt64, parseDbfInt64);
    expectOnePassReadsAsTheTrimmedText(field, textFormDate, parseDbfDate);
}

TEST(TextFormValues, ReadInOnePassAsTheirTrimmedTextParses) {
    const std::vector<std::string> texts = {
        "", " ", "0", "-0", "+0", "7", "-7", "+7", "+-7", "-+7", "--7", "- 7", "+ 7", "-", "+", ".", "-.", "+.", "5.",
        ".5", "-.5", "+.5", "5.5.", "..5", "1.2.3", "12.50", "-1234567.89", "4483052.20", "1 234", "12 ", " 12",
        "1e5", "1E+05", "-1.5E+02", ".5e-3", "1e400", "5e-400", "*****", "**.**", "inf", "-nan", "0x1A", "\t12",
        std::string("12\0", 3), std::string("\0 12", 4), "1\xB2", "\xA0" "12", "123456789", "1234567890",
        "-2147483648", "2147483647", "2147483648", "-2147483649", "999999999999999", "9999999999999999",
        "123456789012345.6", "12345678901234.56", "0.000000000000001", "0.0000000000000001",
        "9223372036854775807", "-9223372036854775808", "9223372036854775808", "99999999999999999999",
        "00000000000000012.5", "000000000000000000000001", "20240229", "20230229", "19000101", "00000000",
        "99991231", "99999999", "2024-1-1", "-0010101", "2024 101", "202401", "2024010", "202401011",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE('[' + text + ']');
        expectEveryTypeReadsAsTheTrimmedText(text);
        // The same text in fields of every common width, at their end and at their start.
        for (std::size_t width = text.size() + 1; width <= 20; ++width) {
            expectEveryTypeReadsAsTheTrimmedText(std::string(width - text.size(), ' ') + text);
            expectEveryTypeReadsAsTheTrimmedText(text + std::string(width - text.size(), ' '));
        }
    }
}

TEST(TextFormValues, ReadInOnePassAsTheirTrimmedTextParsesWhateverTheirBytes) {
    std::mt19937 random(11);
    // Mostly what numbers are made of, now and then something else.
    const std::string common = "0123456789012345678901234567890123456789      .-+";
    const std::string rare = std::string("E*x,\0\t\xFF/:", 10);
    for (int i = 0; i < 300000; ++i) {
        std::string field(random() % 21, ' ');
        const std::size_t start = random() % (field.size() + 1);
        const std::size_t end = start + random() % (field.size() - start + 1);
        for (std::size_t k = start; k < end; ++k)
            field[k] = random() % 40 == 0 ? rare[random() % rare.size()] : common[random() % common.size()];
        expectEveryTypeReadsAsTheTrimmedText(field);
        if (HasFailure()) break;
    }
}

TEST(TextFormValues, LogicalsAreTrueOnlyForT) {
    const struct {
        std::string bytes;
        bool hasValue, value;
    } cases[] = {{"T", true, true}, {"t", true, true}, {"Y", true, false}, {"F", true, false},
                 {"?", true, false}, {" ", false, false}};
    for (const auto& c : cases) {
        const Decoded d = decode(TableVersion::DBase3, 'L', 1, 0, c.bytes);
        EXPECT_EQ(d.hasValue, c.hasValue) << c.bytes;
        EXPECT_EQ(d.value.boolean, c.value) << c.bytes;
    }
}

TEST(TextFormValues, DatesFromDigitsWithMissingPartsAsOne) {
    const struct {
        std::string bytes;
        bool hasValue;
        DateTime value;
    } cases[] = {
        {"20240229", true, encodeDate(2024, 2, 29)}, {"20230229", true, 0.0}, {"00000000", true, 0.0},
        {"2024    ", true, encodeDate(2024, 1, 1)},  {"        ", false, 0.0}, {"1999xx31", true, encodeDate(1999, 1, 31)},
        {"18000101", true, encodeDate(1800, 1, 1)},
    };
    for (const auto& c : cases) {
        const Decoded d = decode(TableVersion::DBase3, 'D', 8, 0, c.bytes);
        EXPECT_EQ(d.hasValue, c.hasValue) << c.bytes;
        EXPECT_DOUBLE_EQ(d.value.number, c.value) << c.bytes;
    }
}

TEST(FixedFormValues, Level7IntegersAndDoubles) {
    const struct {
        char letter;
        std::string bytes;
        bool hasValue;
        double value;
    } cases[] = {
        {'I', std::string("\x80\x00\x00\x00", 4), true, 0},
        {'I', std::string("\x80\x00\x00\x01", 4), true, 1},
        {'I', std::string("\x7F\xFF\xFF\xFF", 4), true, -1},
        {'I', std::string("\x00\x00\x00\x00", 4), false, 0},
        {'+', std::string("\x80\x00\x00\x2A", 4), true, 42},
        {'O', std::string("\xC0\x24\x00\x00\x00\x00\x00\x00", 8), true, 10.0},
        {'O', std::string("\x3F\xDB\xFF\xFF\xFF\xFF\xFF\xFF", 8), true, -10.0},
        {'O', std::string(8, '\0'), false, 0},
    };
    for (const auto& c : cases) {
        const Decoded d = decode(TableVersion::DBase7, c.letter, c.letter == 'O' ? 8 : 4, 0, c.bytes);
        EXPECT_EQ(d.hasValue, c.hasValue) << c.letter;
        if (!c.hasValue) continue;
        if (c.letter == 'O') {
            EXPECT_DOUBLE_EQ(d.value.number, c.value);
        } else {
            EXPECT_EQ(d.value.integer, static_cast<std::int64_t>(c.value));
        }
    }
}

TEST(FixedFormValues, FoxProIntegerCurrencyDoubleAndDateTime) {
    Decoded d = decode(TableVersion::FoxPro, 'I', 4, 0, std::string(4, '\0'));
    EXPECT_TRUE(d.hasValue);
    EXPECT_EQ(d.value.integer, 0);
    d = decode(TableVersion::FoxPro, 'I', 4, 0, std::string("\xFE\xFF\xFF\xFF", 4));
    EXPECT_EQ(d.value.integer, -2);

    d = decode(TableVersion::FoxPro, 'Y', 8, 0, std::string("\x10\x27\0\0\0\0\0\0", 8));
    EXPECT_EQ(d.value.form, DbfFieldValue::Form::Currency);
    EXPECT_EQ(d.value.integer, 10000);
    d = decode(TableVersion::FoxPro, 'Y', 8, 0, std::string("\x10\x27\0\0\0\0\0\0", 8), FieldType::Currency);
    EXPECT_DOUBLE_EQ(d.value.number, 1.0);

    d = decode(TableVersion::FoxPro, 'B', 8, 2, std::string("\0\0\0\0\0\0\x04\x40", 8));
    EXPECT_DOUBLE_EQ(d.value.number, 2.5);

    // Julian day 2 451 545 and 3 600 000 ms: 2000-01-01 01:00:00.
    d = decode(TableVersion::FoxPro, 'T', 8, 0, std::string("\x59\x68\x25\x00\x80\xEE\x36\x00", 8));
    EXPECT_TRUE(d.hasValue);
    EXPECT_NEAR(d.value.number, encodeDate(2000, 1, 1) + 1.0 / 24, 1e-9);
    d = decode(TableVersion::FoxPro, 'T', 8, 0, std::string(8, '\0'));
    EXPECT_FALSE(d.hasValue);
}

TEST(FixedFormValues, Level7TimestampsAsMillisecondsOrAsDateTime) {
    // 2000-01-01 01:00:00 is day 730120 (1 = 0001-01-01): 730120 * 86400000 + 3600000 ms.
    const double milliseconds = 730120.0 * 86400000.0 + 3600000.0;
    std::uint64_t bits;
    std::memcpy(&bits, &milliseconds, 8);
    std::string bytes;
    for (int i = 7; i >= 0; --i) bytes += static_cast<char>(bits >> (8 * i));
    Decoded d = decode(TableVersion::DBase7, '@', 8, 0, bytes);
    EXPECT_TRUE(d.hasValue);
    EXPECT_NEAR(d.value.number, encodeDate(2000, 1, 1) + 1.0 / 24, 1e-9);

    const double days = 36526.123;
    std::memcpy(&bits, &days, 8);
    bytes.clear();
    for (int i = 7; i >= 0; --i) bytes += static_cast<char>(bits >> (8 * i));
    d = decode(TableVersion::DBase7, '@', 8, 0, bytes, FieldType::DateTime, TimestampHandling::DateTime);
    EXPECT_DOUBLE_EQ(d.value.number, 36526.123);

    for (const std::string& empty : {std::string("\x42\xCC\0\0\0\0\0\0", 8), std::string("\0\0\0\0\x42\xCC\0\0", 8)}) {
        EXPECT_FALSE(decode(TableVersion::DBase7, '@', 8, 0, empty).hasValue);
    }
    // Not a number: a value, the zero date-time.
    d = decode(TableVersion::DBase7, '@', 8, 0, std::string("\x7F\xF8\0\0\0\0\0\x01", 8));
    EXPECT_TRUE(d.hasValue);
    EXPECT_DOUBLE_EQ(d.value.number, 0.0);
}

TEST(FixedFormValues, DateTimesOutsideTheCalendarReadAsTheZeroDateTime) {
    auto bigEndianDouble = [](double value) {
        std::uint64_t bits;
        std::memcpy(&bits, &value, 8);
        std::string bytes;
        for (int i = 7; i >= 0; --i) bytes += static_cast<char>(bits >> (8 * i));
        return bytes;
    };
    const struct {
        TableVersion version;
        char letter;
        std::string bytes;
        TimestampHandling handling;
    } cases[] = {
        {TableVersion::DBase7, '@', bigEndianDouble(-1.7e252), TimestampHandling::BDETimeStamp},
        {TableVersion::DBase7, '@', bigEndianDouble(1e300), TimestampHandling::DateTime},
        {TableVersion::DBase7, '@', bigEndianDouble(2958466.5), TimestampHandling::DateTime},      // 10000-01-01
        {TableVersion::FoxPro, 'T', std::string("\xFF\xFF\xFF\x7F\0\0\0\0", 8), TimestampHandling::BDETimeStamp},  // day 2^31-1
        {TableVersion::FoxPro, 'T', std::string("\x01\0\0\0\0\0\0\0", 8), TimestampHandling::BDETimeStamp},        // 4713 BC
    };
    for (const auto& c : cases) {
        const Decoded d = decode(c.version, c.letter, 8, 0, c.bytes, FieldType::DateTime, c.handling);
        EXPECT_TRUE(d.hasValue) << c.letter;
        EXPECT_DOUBLE_EQ(d.value.number, 0.0) << c.letter;
    }
    // The calendar's last day is still a date.
    const Decoded last = decode(TableVersion::DBase7, '@', 8, 0, bigEndianDouble(2958465.25), FieldType::DateTime, TimestampHandling::DateTime);
    EXPECT_DOUBLE_EQ(last.value.number, 2958465.25);
}

TEST(FixedFormValues, MemoBlockNumbersBinaryAndText) {
    Decoded d = decode(TableVersion::FoxPro, 'M', 4, 0, std::string("\x05\0\0\0", 4), FieldType::Integer);
    EXPECT_TRUE(d.hasValue);
    EXPECT_EQ(d.value.integer, 5);
    EXPECT_FALSE(decode(TableVersion::FoxPro, 'M', 4, 0, std::string(4, '\0'), FieldType::Integer).hasValue);
    // FoxPro general fields of length 4 hold binary block numbers as well.
    d = decode(TableVersion::FoxPro, 'G', 4, 0, std::string("\x07\0\0\0", 4), FieldType::Integer);
    EXPECT_EQ(d.value.integer, 7);
    d = decode(TableVersion::DBase4, 'M', 10, 0, "        12", FieldType::Integer);
    EXPECT_EQ(d.value.integer, 12);
    EXPECT_FALSE(decode(TableVersion::DBase4, 'M', 10, 0, "          ", FieldType::Integer).hasValue);
}

TEST(NullFlags, NullQueryReadsOnlyTheBitWhileDecodingReadsTheBytes) {
    DbfFieldDef value;
    applyFieldTypeLetter(value, 'I', 4, 0, TableVersion::FoxPro);
    value.recordOffset = 1;
    value.nullPosition = 1;
    DbfFieldDef beyond = value;
    beyond.nullPosition = 9;  // past a one-byte null-flags field
    DbfFieldDef flags;
    applyFieldTypeLetter(flags, '0', 1, 0, TableVersion::FoxPro);
    flags.size = 1;
    flags.recordOffset = 5;
    const DbfDecodeContext context{TableVersion::FoxPro, TimestampHandling::BDETimeStamp, &flags};

    const std::string record = std::string(" \x2A\0\0\0", 5) + "\x02";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(record.data());
    EXPECT_FALSE(decodeFieldValue(context, value, FieldType::Integer, bytes, nullptr));
    DbfFieldValue decoded;
    EXPECT_TRUE(decodeFieldValue(context, value, FieldType::Integer, bytes, &decoded));
    EXPECT_EQ(decoded.integer, 42);
    // A bit beyond the flags tells nothing: the bytes decide.
    EXPECT_TRUE(decodeFieldValue(context, beyond, FieldType::Integer, bytes, nullptr));
}

}  // namespace
}  // namespace korvane::test
