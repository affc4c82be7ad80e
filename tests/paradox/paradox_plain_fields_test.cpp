#include <gtest/gtest.h>

#include "common/byte_order.h"
#include "paradox/paradox_plain_fields.h"
#include "paradox/paradox_table.h"
#include "paradox/paradox_test_support.h"
#include "support/files.h"
#include "support/paradox_table_builder.h"

namespace korvane::test {
namespace {

Bytes storedTimestamp(double milliseconds) {
    Bytes out(8);
    bytes::putBe64(out.data(), bytes::bitsFromDouble(milliseconds) ^ (std::uint64_t{1} << 63));
    return out;
}

// Every plain field of every record of the loaded pages read both ways must agree: blank where
// the accessor says null, and the same value where not. Returns the fields compared.
int expectPlainReadsAgreeWithTheAccessor(ParadoxTable& table) {
    const std::vector<PlainField> plain = plainFields(table.fieldDefs(), table.recordSize(), true);
    int compared = 0;
    for (std::int32_t p = 0; p < table.pageCount(); ++p) {
        table.setPageIndex(p);
        for (std::int32_t r = 0; r < table.recordCount(); ++r) {
            const std::uint8_t* record = table.recordData(r);
            for (std::size_t f = 0; f < plain.size(); ++f) {
                const PlainField& field = plain[f];
                if (field.kind == PlainFieldKind::None) continue;
                SCOPED_TRACE("page " + std::to_string(p) + " record " + std::to_string(r) + " field " +
                             std::to_string(f));
                ParadoxField& accessor = table.records(r).fields(static_cast<std::int32_t>(f));
                const bool blank = plain_values::isBlank(field, record);
                EXPECT_EQ(blank, accessor.isNull());
                ++compared;
                if (blank) continue;
                switch (field.kind) {
                    case PlainFieldKind::Alpha:
                        EXPECT_EQ(plain_values::text(field, record), accessor.asString());
                        break;
                    case PlainFieldKind::Smallint:
                        EXPECT_EQ(paradox_values::smallintValue(record + field.offset), accessor.asInteger());
                        break;
                    case PlainFieldKind::Integer:
                        EXPECT_EQ(paradox_values::longValue(record + field.offset), accessor.asInteger());
                        break;
                    case PlainFieldKind::Number:
                        EXPECT_EQ(bytes::bitsFromDouble(paradox_values::floatValue(record + field.offset)),
                                  bytes::bitsFromDouble(accessor.asFloat()));
                        break;
                    case PlainFieldKind::Logical:
                        EXPECT_EQ(plain_values::logicalValue(field, record), accessor.asBoolean());
                        break;
                    case PlainFieldKind::Date:
                        EXPECT_EQ(plain_values::dateValue(field, record), accessor.asDateTime());
                        break;
                    case PlainFieldKind::Time:
                        EXPECT_EQ(bytes::bitsFromDouble(plain_values::timeValue(field, record)),
                                  bytes::bitsFromDouble(accessor.asDateTime()));
                        break;
                    case PlainFieldKind::Timestamp:
                        EXPECT_EQ(bytes::bitsFromDouble(plain_values::timestampValue(field, record)),
                                  bytes::bitsFromDouble(accessor.asDateTime()));
                        break;
                    case PlainFieldKind::Blob:  // only a blank one is read plainly
                    case PlainFieldKind::None: break;
                }
            }
        }
    }
    return compared;
}

TEST(ParadoxPlainFields, ReadWhatTheAccessorReads) {
    ParadoxTableBuilder b;
    b.field(kAlpha, 6, "Name").field(kShort, 2, "Short").field(kLong, 4, "Long").field(kAutoInc, 4, "Auto");
    b.field(kNumber, 8, "Number").field(kMoney, 8, "Money").field(kLogical, 1, "Flag");
    b.field(kDate, 4, "Day").field(kTimestamp, 8, "Stamp").field(kMemo, 20, "Notes").field(kTime, 4, "Clock");
    b.page({
        {},  // every field blank
        {text("ABCDEF"), hex("80 05"), hex("80 00 00 01"), hex("80 00 00 07"), hex("BF F0 00 00 00 00 00 00"),
         hex("C0 04 00 00 00 00 00 00"), hex("81"), hex("80 0B 24 08"), hex("C2 CC AF C2 5B 07 00 00"),
         blobField(10, text("short"), 0, 5, 1), hex("80 00 00 01")},
        {text(std::string("AB\0CD", 5)), hex("7F FF"), hex("7F FF FF FE"), hex("00 00 00 00"),
         hex("40 0F FF FF FF FF FF FF"), hex("3F FF FF FF FF FF FF FF"), hex("80"), hex("80 0A 95 5A"),
         storedTimestamp(693593.75 * 86400000.0), blobField(10, text("gone"), 0x0102, 0, 1), hex("85 26 5B FF")},
        {text("x"), hex("80 00"), hex("80 00 00 00"), hex("FF FF FF FF"), hex("80 00 00 00 00 00 00 00"),
         hex("7F FF FF FF FF FF FF FF"), hex("05"), hex("7F FF FF FF"), storedTimestamp(730120.0 * 86400000.0),
         blobField(10, {}, 0x0203, 70000, 2), hex("82 9B 84 D8")},
    });
    OpenTable t(b);
    EXPECT_EQ(expectPlainReadsAgreeWithTheAccessor(t.table()), 44);
}

// A count of milliseconds that is no time of day (a day or more, or below 0) fails as the
// accessor fails on it.
TEST(ParadoxPlainFields, ATimeThatIsNoTimeOfDayFailsAsTheAccessorFails) {
    ParadoxTableBuilder b;
    b.field(kTime, 4, "Clock");
    b.page({{hex("85 26 5C 00")}, {hex("7F FF FF FF")}});  // 86,400,000 ms and -1 ms
    OpenTable t(b);
    const std::vector<PlainField> plain = plainFields(t.table().fieldDefs(), t.table().recordSize(), true);
    ASSERT_EQ(plain[0].kind, PlainFieldKind::Time);
    t.table().setPageIndex(0);
    for (std::int32_t r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        const std::uint8_t* record = t.table().recordData(r);
        ASSERT_FALSE(plain_values::isBlank(plain[0], record));
        std::string plainError, accessorError;
        try {
            plain_values::timeValue(plain[0], record);
        } catch (const std::exception& e) {
            plainError = e.what();
        }
        try {
            t.table().records(r).fields(0).asDateTime();
        } catch (const std::exception& e) {
            accessorError = e.what();
        }
        EXPECT_FALSE(plainError.empty());
        EXPECT_EQ(plainError, accessorError);
    }
}

TEST(ParadoxPlainFields, TablesOfOtherProgramsReadAsTheAccessorReadsThem) {
    int compared = 0;
    for (const char* name : {"BOLDNESS.DB", "CHEMFORM.DB", "CUSTOMER.DB", "HERCULES.DB", "LoadHourI.db",
                             "MEMBRE.DB", "STATES.DB", "encrypted.db", "encrypted35.db"}) {
        SCOPED_TRACE(name);
        const std::string path = testDataPath(std::string("paradox/") + name);
        ParadoxTable table(path);
        // Older tables have headers shorter than the reader accepts unless told their size.
        const std::string head = readFile(path);
        ASSERT_GE(head.size(), 4u);
        table.setHeaderSize(bytes::le16(reinterpret_cast<const std::uint8_t*>(head.data()) + 2));
        compared += expectPlainReadsAgreeWithTheAccessor(table);
    }
    EXPECT_GT(compared, 1000);
}

TEST(ParadoxPlainFields, LeaveToTheAccessorWhatOnlyItReads) {
    ParadoxTableBuilder b;
    b.field(kBcd, 2, "Bcd").field(kTime, 4, "Time").field(kMemo, 10, "Memo").field(kDate, 2, "ShortDate");
    b.field(kAlpha, 3, "Name").field(kLong, 4, "PastTheRecord");
    const std::int32_t bcd = 17, memo = 10, name = 3;  // a memo's size byte counts its leader
    const std::int32_t nameOffset = bcd + 4 + memo + 2;
    b.recordSize(static_cast<std::uint16_t>(nameOffset + name + 2));  // the long reaches 2 bytes past the record
    b.page({{}});
    OpenTable t(b);
    const std::vector<PlainField> plain = plainFields(t.table().fieldDefs(), t.table().recordSize(), true);
    ASSERT_EQ(plain.size(), 6u);
    for (std::size_t f : {0u, 3u, 5u}) EXPECT_EQ(plain[f].kind, PlainFieldKind::None) << f;
    EXPECT_EQ(plain[1].kind, PlainFieldKind::Time);
    EXPECT_EQ(plain[2].kind, PlainFieldKind::Blob);
    // A table that reads no blob contents leaves its blobs to the accessor.
    EXPECT_EQ(plainFields(t.table().fieldDefs(), t.table().recordSize(), false)[2].kind, PlainFieldKind::None);
    EXPECT_EQ(plain[4].kind, PlainFieldKind::Alpha);
    EXPECT_EQ(plain[4].offset, nameOffset);
    EXPECT_EQ(plain[4].size, name);
}

}  // namespace
}  // namespace korvane::test
