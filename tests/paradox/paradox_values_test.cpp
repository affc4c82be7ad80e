#include <gtest/gtest.h>

#include <cmath>

#include "common/byte_order.h"
#include "common/system_formats.h"
#include "paradox/paradox_table.h"
#include "paradox/paradox_test_support.h"
#include "support/paradox_table_builder.h"

namespace korvane::test {
namespace {

class TabrixValues : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = SystemFormats::current();
        SystemFormats::setCurrent(SystemFormats{});  // yyyy-mm-dd, hh:nn:ss, "."
    }
    void TearDown() override { SystemFormats::setCurrent(saved_); }

    // A table with one field of this type holding these stored bytes, page loaded.
    static OpenTable oneValue(std::uint8_t typeCode, std::uint8_t sizeByte, const Bytes& stored,
                              const std::string& name = "F") {
        ParadoxTableBuilder b;
        b.field(typeCode, sizeByte, name).page({{stored}});
        return OpenTable(b);
    }

private:
    SystemFormats saved_;
};

// Milliseconds on the day-number scale as a timestamp field stores them.
Bytes storedTimestamp(double milliseconds) {
    Bytes out(8);
    bytes::putBe64(out.data(), bytes::bitsFromDouble(milliseconds) ^ (std::uint64_t{1} << 63));
    return out;
}

TEST_F(TabrixValues, WorkedEncodingsDecode) {
    struct Case {
        const char* what;
        std::uint8_t code, size;
        Bytes stored;
        double value;  // asFloat
        std::string shown;
    };
    const Case cases[] = {
        {"short 5", kShort, 2, hex("80 05"), 5, "5"},
        {"short -1", kShort, 2, hex("7F FF"), -1, "-1"},
        {"short 0 is not blank", kShort, 2, hex("80 00"), 0, "0"},
        {"long 1", kLong, 4, hex("80 00 00 01"), 1, "1"},
        {"long -2", kLong, 4, hex("7F FF FF FE"), -2, "-2"},
        {"autoinc 7", kAutoInc, 4, hex("80 00 00 07"), 7, "7"},
        {"number 1.0", kNumber, 8, hex("BF F0 00 00 00 00 00 00"), 1.0, "1"},
        {"number -1.0", kNumber, 8, hex("40 0F FF FF FF FF FF FF"), -1.0, "-1"},
        {"number 2.5", kNumber, 8, hex("C0 04 00 00 00 00 00 00"), 2.5, "2.5"},
        {"money 2.5", kMoney, 8, hex("C0 04 00 00 00 00 00 00"), 2.5, "2.5"},
        {"date 2000-01-01", kDate, 4, hex("80 0B 24 08"), 36526, "2000-01-01"},
        {"time 13:45:30.250", kTime, 4, hex("82 F3 C5 8A"), encodeTime(13, 45, 30, 250), "13:45:30"},
        {"timestamp 2000-01-01 12:00", kTimestamp, 8, hex("C2 CC AF C2 5B 07 00 00"), 36526.5,
         "2000-01-01 12:00:00"},
        {"timestamp at midnight", kTimestamp, 8, storedTimestamp(730120.0 * 86400000.0), 36526.0,
         "2000-01-01"},
        {"timestamp 1899-12-29 18:00", kTimestamp, 8, storedTimestamp(693593.75 * 86400000.0), -1.75, ""},
        {"timestamp 1899-12-29 06:00", kTimestamp, 8, storedTimestamp(693593.25 * 86400000.0), -1.25, ""},
        {"logical true", kLogical, 1, hex("81"), 0, "True"},
        {"logical false", kLogical, 1, hex("80"), 0, "False"},
        {"logical 0x01 is false", kLogical, 1, hex("01"), 0, "False"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenTable t = oneValue(c.code, c.size, c.stored);
        ParadoxField& f = t.field(0, 0);
        EXPECT_FALSE(f.isNull());
        if (c.code != kLogical) {
            EXPECT_DOUBLE_EQ(f.asFloat(), c.value);
        }
        if (!c.shown.empty()) {
            EXPECT_EQ(f.asString(), c.shown);
        }
    }
}

TEST_F(TabrixValues, BlankFieldsGiveNeutralValuesWithoutConversion) {
    struct Case {
        std::uint8_t code, size;
    };
    const Case cases[] = {{kAlpha, 10}, {kShort, 2},     {kLong, 4},
                          {kDate, 4},   {kTime, 4},      {kNumber, 8},
                          {kMoney, 8},  {kTimestamp, 8}, {kLogical, 1},
                          {kBcd, 2},    {kAutoInc, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        OpenTable t = oneValue(c.code, c.size, {});
        ParadoxField& f = t.field(0, 0);
        EXPECT_TRUE(f.isNull());
        EXPECT_EQ(f.asString(), "");
        EXPECT_EQ(f.asInteger(), 0);  // not even the type is checked for a blank value
        EXPECT_FALSE(f.asBoolean());
        EXPECT_EQ(f.asFloat(), 0.0);
        EXPECT_EQ(f.asDateTime(), 0.0);
        EXPECT_EQ(f.blobData(), nullptr);
        EXPECT_EQ(f.blobSize(), 0);
    }
}

TEST_F(TabrixValues, AlphanumericText) {
    OpenTable abc = oneValue(kAlpha, 10, text("ABC"));
    EXPECT_EQ(abc.field(0, 0).asString(), "ABC");
    OpenTable full = oneValue(kAlpha, 10, text("0123456789"));
    EXPECT_EQ(full.field(0, 0).asString(), "0123456789");
    EXPECT_EQ(full.field(0, 0).asString().size(), 10u);
}

TEST_F(TabrixValues, AlphanumericConversions) {
    struct Case {
        std::string stored;
        bool boolean;
    };
    for (const Case& c : {Case{"T", true}, Case{"true", true}, Case{"Yes", true}, Case{"y", true},
                          Case{"N", false}, Case{"False", false}, Case{"1", false}}) {
        OpenTable t = oneValue(kAlpha, 8, text(c.stored));
        EXPECT_EQ(t.field(0, 0).asBoolean(), c.boolean) << c.stored;
    }
    OpenTable number = oneValue(kAlpha, 8, text("-123"));
    EXPECT_EQ(number.field(0, 0).asInteger(), -123);
    OpenTable real = oneValue(kAlpha, 8, text("2.5"));
    EXPECT_DOUBLE_EQ(real.field(0, 0).asFloat(), 2.5);
    OpenTable date = oneValue(kAlpha, 12, text("2000-01-01"));
    EXPECT_DOUBLE_EQ(date.field(0, 0).asDateTime(), 36526.0);
    OpenTable bad = oneValue(kAlpha, 8, text("abc"));
    EXPECT_THROW(bad.field(0, 0).asInteger(), ConvertError);
    EXPECT_THROW(bad.field(0, 0).asFloat(), ConvertError);
}

TEST_F(TabrixValues, NumbersTruncateTowardZeroAsIntegers) {
    OpenTable negative = oneValue(kNumber, 8, hex("3F FB FF FF FF FF FF FF"));  // -2.5
    EXPECT_DOUBLE_EQ(negative.field(0, 0).asFloat(), -2.5);
    EXPECT_EQ(negative.field(0, 0).asInteger(), -2);
    OpenTable date = oneValue(kDate, 4, hex("80 0B 24 08"));
    EXPECT_EQ(date.field(0, 0).asInteger(), 36526);
    Bytes huge(8);
    bytes::putBe64(huge.data(), bytes::bitsFromDouble(1e20) | (std::uint64_t{1} << 63));
    OpenTable big = oneValue(kNumber, 8, huge, "Big");
    EXPECT_EQ(tabrixMessageOf([&] { big.field(0, 0).asInteger(); }),
              "Value of field 'Big' is outside the integer range.");
}

TEST_F(TabrixValues, TimeOfADayOrMoreIsAConversionError) {
    OpenTable t = oneValue(kTime, 4, hex("85 26 5C 00"));  // 86400000 ms
    EXPECT_THROW(t.field(0, 0).asDateTime(), ConvertError);
    OpenTable negative = oneValue(kTime, 4, hex("7F FF FF FF"));  // -1 ms
    EXPECT_THROW(negative.field(0, 0).asDateTime(), ConvertError);
}

TEST_F(TabrixValues, TypesThatAnAccessorDoesNotAcceptFail) {
    struct Case {
        std::uint8_t code, size;
        Bytes stored;
        std::function<void(ParadoxField&)> access;
        std::string expected;
    };
    const Case cases[] = {
        {kTime, 4, hex("82 F3 C5 8A"), [](ParadoxField& f) { f.asInteger(); },
         "Cannot access field 'F' (type Time) as an integer value."},
        {kMoney, 8, hex("C0 04 00 00 00 00 00 00"), [](ParadoxField& f) { f.asDateTime(); },
         "Cannot access field 'F' (type Currency) as a date/time value."},
        {kLogical, 1, hex("81"), [](ParadoxField& f) { f.asFloat(); },
         "Cannot access field 'F' (type Boolean) as an integer value."},
        {kLogical, 1, hex("81"), [](ParadoxField& f) { f.asInteger(); },
         "Cannot access field 'F' (type Boolean) as an integer value."},
        {kShort, 2, hex("80 05"), [](ParadoxField& f) { f.asBoolean(); },
         "Cannot access field 'F' (type SmallInt) as a boolean value."},
        {kShort, 2, hex("80 05"), [](ParadoxField& f) { f.asDateTime(); },
         "Cannot access field 'F' (type SmallInt) as a date/time value."},
        {kBytesField, 3, hex("01 02 03"), [](ParadoxField& f) { f.asString(); },
         "Cannot access field 'F' (type Bytes) as a string value."},
        {kBytesField, 3, hex("01 02 03"), [](ParadoxField& f) { f.asFloat(); },
         "Cannot access field 'F' (type Bytes) as a floating point value."},
        {kLong, 4, hex("80 00 00 01"), [](ParadoxField& f) { f.blobData(); },
         "Cannot access field 'F' (type Integer) as a blob value."},
        {kGraphic, 15, blobField(5, text("abc"), 0, 3, 1), [](ParadoxField& f) { f.asString(); },
         "Cannot access field 'F' (type Graphic) as a string value."},
        {kBinary, 15, blobField(5, text("abc"), 0, 3, 1), [](ParadoxField& f) { f.asInteger(); },
         "Cannot access field 'F' (type VarBytes) as an integer value."},
        {0x07, 4, hex("01 02 03 04"), [](ParadoxField& f) { f.isNull(); }, "Unknown field type: 'F'."},
        {0x07, 4, hex("01 02 03 04"), [](ParadoxField& f) { f.asString(); }, "Unknown field type: 'F'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        OpenTable t = oneValue(c.code, c.size, c.stored);
        EXPECT_EQ(tabrixMessageOf([&] { c.access(t.field(0, 0)); }), c.expected);
    }
    // A number is accepted as a date-time value, money is not.
    OpenTable number = oneValue(kNumber, 8, hex("C0 04 00 00 00 00 00 00"));
    EXPECT_DOUBLE_EQ(number.field(0, 0).asDateTime(), 2.5);
}

TEST_F(TabrixValues, BcdDecoding) {
    const Bytes digits12345 = hex("00 00 00 00 00 00 00 00 00 00 00 00 00 01 23 45");
    auto stored = [](std::uint8_t first, const Bytes& rest) {
        Bytes out(1 + rest.size());
        out[0] = first;
        std::copy(rest.begin(), rest.end(), out.begin() + 1);
        return out;
    };
    Bytes inverted = digits12345;
    for (auto& b : inverted) b = static_cast<std::uint8_t>(~b);

    struct Case {
        const char* what;
        Bytes stored;
        double value;
        std::string error;  // the text in the bad BCD message
    };
    const Case cases[] = {
        {"scale 2", stored(0x82, digits12345), 123.45, ""},
        {"scale 0", stored(0x80, digits12345), 12345, ""},
        {"negative scale 2", stored(0x42, inverted), -123.45, ""},
        {"scale 32", stored(0x80 | 32, digits12345), 1.2345e-28, ""},
        {"scale 34 (no point)", stored(0x80 | 34, digits12345), 12345, ""},
        {"scale 63 (no point)", stored(0x80 | 63, digits12345), 12345, ""},
        {"scale 33", stored(0x80 | 33, digits12345), 0, ".+00000000000000000000000000012345"},
        {"nibble 0x0A", stored(0x80, hex("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 0A")), 0,
         "+" + std::string(31, '0') + ":"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenTable t = oneValue(kBcd, 2, c.stored);
        ParadoxField& f = t.field(0, 0);
        if (c.error.empty()) {
            EXPECT_DOUBLE_EQ(f.asFloat(), c.value);
        } else {
            EXPECT_EQ(tabrixMessageOf([&] { f.asFloat(); }), "Bad BCD value: '" + c.error + "'.");
        }
    }
    OpenTable shown = oneValue(kBcd, 2, stored(0x82, digits12345));
    EXPECT_EQ(shown.field(0, 0).asString(), "123.45");
    EXPECT_EQ(shown.field(0, 0).asInteger(), 123);
}

TEST_F(TabrixValues, ReadsStayInsideTheFieldBuffer) {
    OpenTable t = oneValue(kLong, 4, hex("80 00 00 01"));
    ParadoxField& f = t.field(0, 0);
    std::uint8_t out[4] = {};
    f.readReversed(out, 4, 0);
    EXPECT_EQ(Bytes(out, out + 4), hex("01 00 00 80"));
    f.readForward(out, 2, 2);
    EXPECT_EQ(Bytes(out, out + 2), hex("00 01"));
    EXPECT_EQ(tabrixMessageOf([&] { f.readForward(out, 1, 4); }),
              "Attempt to read data outside field buffer (Offset=4; field buffer size=4 bytes).");
    EXPECT_EQ(tabrixMessageOf([&] { f.readReversed(out, 2, -1); }),
              "Attempt to read data outside field buffer (Offset=-1; field buffer size=4 bytes).");
    EXPECT_EQ(tabrixMessageOf([&] { f.readReversed(out, 4, 1); }),
              "Attempt to read data outside field buffer (Offset=1; field buffer size=4 bytes).");
}

TEST_F(TabrixValues, DeclaredSizeNarrowerThanTheTypeFailsInsideTheField) {
    OpenTable t = oneValue(kLong, 2, hex("80 01"));
    EXPECT_EQ(tabrixMessageOf([&] { t.field(0, 0).asInteger(); }),
              "Attempt to read data outside field buffer (Offset=0; field buffer size=2 bytes).");
}

}  // namespace
}  // namespace korvane::test
