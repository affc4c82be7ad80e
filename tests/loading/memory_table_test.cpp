#include "loading/memory_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/byte_order.h"
#include "common/date_time.h"
#include "common/exception.h"
#include "common/system_formats.h"
#include "loading/column_store.h"
#include "loading/loading_messages.h"
#include "paradox/paradox_plain_fields.h"

namespace korvane::test {
namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

template <typename F>
std::string messageOf(F&& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(nothing raised)";
}

TEST(MemoryTableStructure, RecIdFirstThenFieldsByClass) {
    struct Case {
        FieldType defined;
        FieldType created;
        MemoryStorage storage;
        int sizeKept;
    };
    const Case cases[] = {
        {FieldType::String, FieldType::String, MemoryStorage::Text, 12},       {FieldType::FixedChar, FieldType::String, MemoryStorage::Text, 12},
        {FieldType::Smallint, FieldType::Smallint, MemoryStorage::Int32, 0},   {FieldType::AutoInc, FieldType::AutoInc, MemoryStorage::Int32, 0},
        {FieldType::Largeint, FieldType::Largeint, MemoryStorage::Int64, 0},   {FieldType::BCD, FieldType::BCD, MemoryStorage::Float64, 0},
        {FieldType::Time, FieldType::Time, MemoryStorage::DateTime, 0},        {FieldType::Boolean, FieldType::Boolean, MemoryStorage::Boolean, 0},
        {FieldType::Memo, FieldType::Memo, MemoryStorage::Blob, 12},           {FieldType::Graphic, FieldType::Graphic, MemoryStorage::Blob, 12},
        {FieldType::FmtMemo, FieldType::Blob, MemoryStorage::Blob, 12},        {FieldType::ParadoxOle, FieldType::Blob, MemoryStorage::Blob, 12},
        {FieldType::Bytes, FieldType::Blob, MemoryStorage::Blob, 12},          {FieldType::DBaseOle, FieldType::Blob, MemoryStorage::Blob, 12},
    };
    MemoryTable table;
    for (const Case& c : cases) table.addField(std::string("F") + fieldTypeName(c.defined), c.defined, 12);

    ASSERT_EQ(table.fieldCount(), 1 + static_cast<int>(std::size(cases)));
    EXPECT_EQ(table.fields(0).fieldName(), "RecId");
    EXPECT_FALSE(table.fields(0).visible());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const MemoryField& f = table.fields(static_cast<int>(i) + 1);
        SCOPED_TRACE(f.fieldName());
        EXPECT_EQ(f.dataType(), cases[i].created);
        EXPECT_EQ(f.storage(), cases[i].storage);
        EXPECT_EQ(f.size(), cases[i].sizeKept);
        EXPECT_EQ(f.isBlob(), cases[i].storage == MemoryStorage::Blob);
        EXPECT_TRUE(f.visible());
    }
    EXPECT_EQ(table.findField("fsmallint"), &table.fields(3));
    EXPECT_EQ(table.findField("nope"), nullptr);
}

TEST(MemoryTableStructure, TypeWithoutFieldClassAndChangesWhileOpenFail) {
    MemoryTable table;
    EXPECT_EQ(messageOf([&] { table.addField("ODD", FieldType::Cursor, 0); }), "Field 'ODD' is of an unknown type");
    EXPECT_EQ(messageOf([&] { table.addField("X", FieldType::Unknown, 0); }), "Field 'X' is of an unknown type");
    EXPECT_EQ(table.fieldCount(), 1);

    table.addField("A", FieldType::Integer, 0);
    table.open();
    EXPECT_THROW(table.addField("B", FieldType::Integer, 0), MemoryTableError);
    EXPECT_THROW(table.removeTableFields(), MemoryTableError);
    table.close();
    table.removeTableFields();
    EXPECT_EQ(table.fieldCount(), 1);
}

class MemoryTableRecords : public ::testing::Test {
protected:
    void SetUp() override {
        name_ = table_.addField("NAME", FieldType::String, 8).index();
        count_ = table_.addField("COUNT", FieldType::Integer, 0).index();
        memo_ = table_.addField("NOTES", FieldType::Memo, 10).index();
        table_.open();
    }
    MemoryTable table_;
    int name_ = 0, count_ = 0, memo_ = 0;
};

TEST_F(MemoryTableRecords, RecordIsStoredOnlyWhenAFieldWasSetOrCleared) {
    table_.append();
    table_.setText(name_, "first");
    table_.append();  // finishes "first"
    EXPECT_EQ(table_.recordCount(), 1u) << "the record being appended is not counted";
    table_.append();  // nothing set: dropped
    table_.clear(count_);
    table_.append();  // cleared only: stored
    table_.post();    // nothing set: dropped
    EXPECT_EQ(table_.state(), DataSetState::Browse);
    ASSERT_EQ(table_.recordCount(), 2u);

    EXPECT_EQ(table_.asText(0, name_), "first");
    EXPECT_TRUE(table_.isNull(0, count_));
    EXPECT_TRUE(table_.isNull(1, name_));
    EXPECT_TRUE(table_.isNull(1, count_));
    EXPECT_EQ(table_.asLargeInt(0, 0), 1);
    EXPECT_EQ(table_.asLargeInt(1, 0), 2);
    EXPECT_FALSE(table_.isNull(1, 0));
    EXPECT_THROW(table_.isNull(2, name_), MemoryTableError);
}

TEST_F(MemoryTableRecords, DroppedRecordsMakeRoomAndTheRecordNumbersCountOn) {
    for (int r = 0; r < 3; ++r) {
        table_.append();
        table_.setText(memo_, std::string(100, static_cast<char>('a' + r)));
        table_.setInteger(count_, r);
    }
    EXPECT_EQ(messageOf([&] { table_.dropRecords(); }), loading_messages::kDataSetOpen)
        << "a record is being appended";
    table_.post();
    const std::size_t held = table_.memoryUsage();
    table_.dropRecords();
    EXPECT_EQ(table_.recordCount(), 0u);
    EXPECT_EQ(table_.droppedRecordCount(), 3u);
    EXPECT_EQ(table_.memoryUsage(), held) << "kept for the next records";
    table_.append();
    table_.setText(name_, "fourth");
    table_.post();
    ASSERT_EQ(table_.recordCount(), 1u);
    EXPECT_EQ(table_.asText(0, name_), "fourth");
    EXPECT_TRUE(table_.isNull(0, count_)) << "nothing of the dropped records is left";
    EXPECT_TRUE(table_.isNull(0, memo_));
    EXPECT_EQ(table_.asLargeInt(0, 0), 4);
    EXPECT_EQ(table_.memoryUsage(), held) << "the next records fill the memory kept";
    table_.close();
    EXPECT_EQ(table_.memoryUsage(), 0u) << "closing frees it";
    table_.open();
    EXPECT_EQ(table_.droppedRecordCount(), 0u);
}

// Records stored in the memory of dropped ones, or of ones handed to another table, show only
// their own values, through segments of every size and arena blocks reused or outgrown (a
// memo larger than any block kept, then small ones again).
TEST_F(MemoryTableRecords, RecordsInReusedMemoryHoldNothingOfTheRecordsBefore) {
    MemoryTable other;
    other.addField("NAME", FieldType::String, 8);
    other.addField("COUNT", FieldType::Integer, 0);
    other.addField("NOTES", FieldType::Memo, 10);
    other.open();
    const struct {
        int records;
        int every;       // values in every n-th record only
        std::size_t memo;  // memo length (the first record's memo is 2 MB in round 3)
    } rounds[] = {{5000, 1, 300}, {3000, 2, 40}, {70000, 3, 5}, {100, 1, 1000}, {6000, 5, 70000}};
    for (std::size_t round = 0; round < std::size(rounds); ++round) {
        const auto& r = rounds[round];
        for (int i = 0; i < r.records; ++i) {
            table_.append();
            table_.markModified();
            if (i % r.every != 0) continue;
            table_.setText(name_, std::to_string(i % 1000));
            table_.setInteger(count_, i);
            const std::size_t memo = round == 2 && i == 0 ? 2u << 20 : r.memo;
            table_.setText(memo_, std::string(memo, static_cast<char>('a' + round)));
        }
        table_.post();
        // Odd rounds are handed over, as a chunked load does, the others are dropped.
        MemoryTable& holder = round % 2 ? other : table_;
        if (round % 2) other.takeRecordsFrom(table_);
        ASSERT_EQ(holder.recordCount(), static_cast<std::size_t>(r.records)) << round;
        for (int i = 0; i < r.records; ++i) {
            const std::size_t record = static_cast<std::size_t>(i);
            if (i % r.every != 0) {
                ASSERT_TRUE(holder.isNull(record, count_) && holder.isNull(record, name_) &&
                            holder.isNull(record, memo_))
                    << "round " << round << " record " << i;
                continue;
            }
            ASSERT_EQ(holder.asInteger(record, count_), i) << round;
            ASSERT_EQ(holder.asText(record, name_), std::to_string(i % 1000)) << round;
            const std::size_t memo = round == 2 && i == 0 ? 2u << 20 : r.memo;
            ASSERT_EQ(holder.asText(record, memo_), std::string(memo, static_cast<char>('a' + round))) << round;
        }
        if (round % 2 == 0) table_.dropRecords();
    }
}

// A date field keeps whole days as they are, a negative zero as zero, and drops the time
// of any other value, across the whole calendar.
TEST(MemoryTableDates, ADateFieldKeepsWholeDaysAndDropsTheTimeOfDay) {
    const struct {
        double value;
        double stored;
    } cases[] = {{0.0, 0.0},         {-0.0, 0.0},          {1.0, 1.0},           {-1.0, -1.0},
                 {36526.0, 36526.0}, {-693593.0, -693593.0}, {2958465.0, 2958465.0}, {36526.75, 36526.0},
                 {-1.25, -1.0},      {2958465.999, 2958465.0}};
    for (const auto& c : cases) {
        MemoryTable table;
        const int date = table.addField("DAY", FieldType::Date, 0).index();
        table.open();
        table.append();
        table.setDateTime(date, c.value);
        table.post();
        EXPECT_EQ(table.asDateTime(0, date), c.stored) << c.value;
        if (c.stored == 0.0) {
            EXPECT_FALSE(std::signbit(table.asDateTime(0, date))) << c.value;
        }
    }
}

TEST_F(MemoryTableRecords, SettersNeedARecordBeingAppended) {
    EXPECT_EQ(messageOf([&] { table_.setInteger(count_, 1); }), loading_messages::kNotEditing);
    EXPECT_EQ(messageOf([&] { table_.post(); }), loading_messages::kNotEditing);
    table_.append();
    EXPECT_EQ(messageOf([&] { table_.setInteger(0, 5); }), "Field 'RecId' cannot be modified");
    EXPECT_EQ(messageOf([&] { table_.loadBlob(name_, bytesOf("x")); }), "Field 'NAME' is not a blob field");
    table_.close();
    EXPECT_EQ(messageOf([&] { table_.append(); }), loading_messages::kDataSetClosed);
    EXPECT_EQ(table_.recordCount(), 0u);
}

TEST_F(MemoryTableRecords, StringFieldKeepsItsSizeAndStopsAtNul) {
    const struct {
        std::string_view given;
        std::string_view stored;
    } cases[] = {
        {"abc", "abc"},
        {"exactly8", "exactly8"},
        {"longer than eight", "longer t"},
        {std::string_view("ab\0cd", 5), "ab"},
        {"", ""},
    };
    for (const auto& c : cases) {
        table_.append();
        table_.setText(name_, c.given);
    }
    table_.post();
    ASSERT_EQ(table_.recordCount(), std::size(cases));
    for (std::size_t r = 0; r < std::size(cases); ++r) {
        EXPECT_EQ(table_.asText(r, name_), cases[r].stored);
        EXPECT_FALSE(table_.isNull(r, name_)) << "an empty text is a value";
    }
}

TEST_F(MemoryTableRecords, BlobHoldsAllBytesAndEmptyContentsAreNull) {
    const std::string binary("\x00\x01\xFF tail", 8);
    table_.append();
    table_.loadBlob(memo_, bytesOf(binary));
    table_.append();
    table_.loadBlob(memo_, bytesOf("to be replaced by a longer text"));
    table_.setText(memo_, std::string(300, 'm'));
    table_.append();
    table_.setText(memo_, "will vanish");
    table_.loadBlob(memo_, {});
    table_.post();

    ASSERT_EQ(table_.recordCount(), 3u);
    EXPECT_EQ(table_.asText(0, memo_), binary);
    EXPECT_EQ(table_.asBytes(0, memo_).size(), 8u);
    EXPECT_EQ(table_.asText(1, memo_), std::string(300, 'm'));
    EXPECT_TRUE(table_.isNull(2, memo_));
    EXPECT_EQ(table_.asText(2, memo_), "");
}

TEST_F(MemoryTableRecords, ValuesOverwrittenInTheRecordBeingAppendedKeepTheLast) {
    table_.append();
    table_.setText(memo_, "first long memo value");
    table_.setText(memo_, "second");
    table_.setInteger(count_, 1);
    table_.clear(count_);
    table_.append();
    table_.setText(memo_, "next");
    table_.post();
    EXPECT_EQ(table_.asText(0, memo_), "second");
    EXPECT_TRUE(table_.isNull(0, count_));
    EXPECT_EQ(table_.asText(1, memo_), "next");
}

TEST(MemoryTableValues, EachKindRoundTripsWithTheFieldClassRules) {
    MemoryTable table;
    const int small = table.addField("S", FieldType::Smallint, 0).index();
    const int big = table.addField("L", FieldType::Largeint, 0).index();
    const int flt = table.addField("F", FieldType::Float, 0).index();
    const int bcd = table.addField("B", FieldType::BCD, 0).index();
    const int flag = table.addField("T", FieldType::Boolean, 0).index();
    const int date = table.addField("D", FieldType::Date, 0).index();
    const int time = table.addField("H", FieldType::Time, 0).index();
    const int stamp = table.addField("DT", FieldType::DateTime, 0).index();
    table.open();

    const DateTime moment = encodeDate(2024, 2, 29) + encodeTime(13, 45, 30, 250);
    table.append();
    table.setInteger(small, -32768);
    table.setLargeInt(big, 987654321012LL);
    table.setFloat(flt, 1.0 / 3.0);
    table.setFloat(bcd, 12.345678);
    table.setBoolean(flag, true);
    table.setDateTime(date, moment);
    table.setDateTime(time, moment);
    table.setDateTime(stamp, moment + 0.4 / 86400000.0);  // below half a millisecond
    table.post();

    EXPECT_EQ(table.asInteger(0, small), -32768);
    EXPECT_EQ(table.asLargeInt(0, big), 987654321012LL);
    EXPECT_EQ(table.asFloat(0, flt), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(table.asFloat(0, bcd), 12.3457) << "BCD fields keep ten-thousandths";
    EXPECT_TRUE(table.asBoolean(0, flag));
    EXPECT_EQ(table.asDateTime(0, date), encodeDate(2024, 2, 29));
    EXPECT_DOUBLE_EQ(table.asDateTime(0, time), encodeTime(13, 45, 30, 250));
    EXPECT_DOUBLE_EQ(table.asDateTime(0, stamp), moment);
    for (int f = 1; f < table.fieldCount(); ++f) EXPECT_FALSE(table.isNull(0, f));
}

TEST(MemoryTableValues, OutOfRangeAndUnconvertibleValuesFailAndLeaveTheFieldAlone) {
    MemoryTable table;
    const int small = table.addField("S", FieldType::Smallint, 0).index();
    const int word = table.addField("W", FieldType::Word, 0).index();
    const int date = table.addField("D", FieldType::Date, 0).index();
    const int flag = table.addField("T", FieldType::Boolean, 0).index();
    table.open();
    table.append();
    table.setInteger(small, 7);
    EXPECT_EQ(messageOf([&] { table.setInteger(small, 40000); }),
              "40000 is not a valid value for field 'S'. The allowed range is -32768 to 32767");
    EXPECT_THROW(table.setInteger(word, -1), MemoryTableError);
    EXPECT_THROW(table.setText(small, "12x"), ConvertError);
    EXPECT_THROW(table.setDateTime(date, 1e9), MemoryTableError);
    EXPECT_THROW(table.setDateTime(date, NAN), MemoryTableError);
    EXPECT_EQ(messageOf([&] { table.setText(flag, "maybe"); }),
              "'maybe' is not a valid boolean value for field 'T'");
    table.post();
    EXPECT_EQ(table.asInteger(0, small), 7);
    EXPECT_TRUE(table.isNull(0, word));
    EXPECT_TRUE(table.isNull(0, date));
    EXPECT_TRUE(table.isNull(0, flag));
}

TEST(MemoryTableValues, TextAndVariantsConvertToTheFieldsKind) {
    MemoryTable table;
    const int num = table.addField("N", FieldType::Integer, 0).index();
    const int flt = table.addField("F", FieldType::Float, 0).index();
    const int flag = table.addField("T", FieldType::Boolean, 0).index();
    const int text = table.addField("C", FieldType::String, 20).index();
    const int date = table.addField("D", FieldType::Date, 0).index();
    table.open();

    table.append();
    table.setText(num, "-42");
    table.setText(flt, "2.5");
    table.setText(flag, "f");
    table.setVariant(text, MemoryVariant{std::int64_t{77}});
    table.setVariant(date, MemoryVariant{VariantDateTime{encodeDate(1850, 3, 15)}});
    table.append();
    table.setVariant(num, MemoryVariant{3.5});  // rounds half to even
    table.setVariant(flt, MemoryVariant{std::monostate{}});
    table.setVariant(flag, MemoryVariant{true});
    table.setVariant(text, MemoryVariant{std::string_view("hello")});
    table.setText(date, "");
    table.post();

    EXPECT_EQ(table.asInteger(0, num), -42);
    EXPECT_EQ(table.asFloat(0, flt), 2.5);
    EXPECT_FALSE(table.asBoolean(0, flag));
    EXPECT_FALSE(table.isNull(0, flag));
    EXPECT_EQ(table.asText(0, text), "77");
    EXPECT_EQ(table.asDateTime(0, date), encodeDate(1850, 3, 15));
    EXPECT_EQ(table.asInteger(1, num), 4);
    EXPECT_TRUE(table.isNull(1, flt));
    EXPECT_TRUE(table.asBoolean(1, flag));
    EXPECT_EQ(table.asText(1, text), "hello");
    EXPECT_TRUE(table.isNull(1, date));
}

TEST(MemoryTableValues, AsStringShowsValuesInTheSystemFormats) {
    SystemFormats formats;  // the C locale's defaults
    SystemFormats::setCurrent(formats);
    MemoryTable table;
    const int num = table.addField("N", FieldType::Integer, 0).index();
    const int flt = table.addField("F", FieldType::Float, 0).index();
    const int flag = table.addField("T", FieldType::Boolean, 0).index();
    const int date = table.addField("D", FieldType::Date, 0).index();
    const int stamp = table.addField("DT", FieldType::DateTime, 0).index();
    const int memo = table.addField("M", FieldType::Memo, 0).index();
    table.open();
    table.append();
    table.setInteger(num, -5);
    table.setFloat(flt, 2.5);
    table.setBoolean(flag, false);
    table.setDateTime(date, encodeDate(2001, 2, 3));
    table.setDateTime(stamp, encodeDate(2001, 2, 3) + encodeTime(4, 5, 6, 0));
    table.setText(memo, "line");
    table.post();

    std::string out;
    for (int f = 0; f < table.fieldCount(); ++f) {
        table.appendAsString(out, 0, f);
        out += '|';
    }
    EXPECT_EQ(out, "1|-5|2.5|False|2001-02-03|2001-02-03 04:05:06|line|");
}

TEST(MemoryTableGrowth, ManyRecordsKeepTheirValuesAndStayNearTheirOwnSize) {
    MemoryTable table;
    const int code = table.addField("CODE", FieldType::Integer, 0).index();
    const int name = table.addField("NAME", FieldType::String, 10).index();
    const int remark = table.addField("REMARK", FieldType::String, 60).index();
    table.open();
    constexpr std::size_t kRecords = 200000;  // crosses several storage segments
    for (std::size_t r = 0; r < kRecords; ++r) {
        table.append();
        if (r % 3 != 0) table.setInteger(code, static_cast<std::int32_t>(r));
        table.setText(name, std::to_string(r));
        if (r % 1000 == 0) table.setText(remark, "remark " + std::to_string(r));
    }
    table.post();
    ASSERT_EQ(table.recordCount(), kRecords);
    for (std::size_t r : {std::size_t{0}, std::size_t{63}, std::size_t{64}, std::size_t{65535},
                          std::size_t{65536}, std::size_t{131072}, kRecords - 1}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(table.isNull(r, code), r % 3 == 0);
        if (r % 3 != 0) {
            EXPECT_EQ(table.asInteger(r, code), static_cast<std::int32_t>(r));
        }
        EXPECT_EQ(table.asText(r, name), std::to_string(r));
        EXPECT_EQ(table.isNull(r, remark), r % 1000 != 0);
    }
    EXPECT_EQ(table.asText(199000, remark), "remark 199000");
    // Cells: 4 (integer) + 11 (short text inline) + 12 (long text reference) bytes, one null
    // bit each, plus at most one partly used segment per column and the remarks' bytes.
    const std::size_t perRecord = 4 + 11 + 12;
    EXPECT_LE(table.memoryUsage(), kRecords * perRecord + 65536 * (perRecord + 1) + 128 * 1024);

    table.close();
    EXPECT_EQ(table.memoryUsage(), 0u);
}

// A date field keeps whole days in four bytes a record; a mostly empty memo costs a 32-bit
// handle a record, its texts' bytes counted in the arena. Values read back as they went in, a memo
// written over while its record is appended included.
TEST(MemoryTableGrowth, DatesAndSparseMemosTakeFewBytesAndKeepTheirValues) {
    MemoryTable table;
    const int day = table.addField("DAY", FieldType::Date, 0).index();
    const int notes = table.addField("NOTES", FieldType::Memo, 0).index();
    table.open();
    constexpr std::size_t kRecords = 200000;
    const auto dayOf = [](std::size_t r) { return 1000.0 + static_cast<double>(r) * 13.0; };
    for (std::size_t r = 0; r < kRecords; ++r) {
        table.append();
        if (r % 7 != 0) {
            table.setDateTime(day, dayOf(r) + 0.75);  // the time goes
        } else {
            table.clear(day);
        }
        if (r % 10 == 0) {
            table.setText(notes, "draft");
            table.setText(notes, "note " + std::to_string(r));
        }
        if (r == 5) {
            table.setText(notes, "gone again");
            table.clear(notes);
        }
    }
    table.post();
    for (std::size_t r : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{10}, std::size_t{65537},
                          kRecords - 1}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(table.isNull(r, day), r % 7 == 0);
        if (r % 7 != 0) {
            EXPECT_EQ(table.asDateTime(r, day), dayOf(r));
        }
        EXPECT_EQ(table.isNull(r, notes), r % 10 != 0);
        EXPECT_EQ(table.asText(r, notes), r % 10 == 0 ? "note " + std::to_string(r) : std::string());
    }
    ASSERT_EQ(table.recordCount(), kRecords);
    // Cells: 4 + 4 bytes, a null bit each, at most one partly used segment per column, and
    // the notes: a four-byte count, up to 11 bytes and up to 7 of alignment each.
    const std::size_t perRecord = 4 + 4;
    EXPECT_LE(table.memoryUsage(),
              kRecords * perRecord + 65536 * (perRecord + 1) + kRecords / 10 * 22 + 1024 * 1024);
}

TEST(MemoryTableCursor, FirstAndNextWalkTheStoredRecords) {
    MemoryTable table;
    const int n = table.addField("N", FieldType::Integer, 0).index();
    table.open();
    for (int i = 0; i < 3; ++i) {
        table.append();
        table.setInteger(n, i * 10);
    }
    table.post();
    std::vector<int> seen;
    for (table.first(); !table.eof(); table.next()) seen.push_back(table.asInteger(table.recNo(), n));
    EXPECT_EQ(seen, (std::vector<int>{0, 10, 20}));
}

}  // namespace
}  // namespace korvane::test

namespace korvane::test {
namespace {

// A grid sizes a column from the records noted as holding its longest text and its smallest
// and largest number, without reading every record.
TEST(MemoryTableExtremes, NotesTheRecordsOfLongestTextAndExtremeNumbers) {
    MemoryTable table;
    table.addField("NAME", FieldType::String, 40);
    table.addField("NOTES", FieldType::Memo, 0);
    table.addField("QTY", FieldType::Integer, 0);
    table.addField("PRICE", FieldType::Float, 0);
    table.open();
    struct Row {
        const char* name;
        const char* notes;
        std::int32_t qty;
        double price;
    };
    const Row rows[] = {
        {"Al", "short", 5, 2.5},
        {"Bartholomew", "a much longer memo", -700, 0.25},
        {"Cy", "", 123456, -1.5},
        {"Dee", "mid size", 7, 1e9},
    };
    for (const Row& row : rows) {
        table.append();
        table.setText(1, row.name);
        table.setText(2, row.notes);
        table.setInteger(3, row.qty);
        table.setFloat(4, row.price);
    }
    table.post();

    EXPECT_EQ(table.columnCells(1)->extremes().longest, 1u);
    EXPECT_EQ(table.columnCells(2)->extremes().longest, 1u);
    EXPECT_EQ(table.columnCells(3)->extremes().smallest, 1u);
    EXPECT_EQ(table.columnCells(3)->extremes().largest, 2u);
    EXPECT_EQ(table.columnCells(4)->extremes().smallest, 2u);
    EXPECT_EQ(table.columnCells(4)->extremes().largest, 3u);
    EXPECT_EQ(table.columnCells(1)->extremes().smallest, ColumnExtremes::kNoRecord);

    table.close();
    table.open();
    EXPECT_EQ(table.columnCells(1)->extremes().longest, ColumnExtremes::kNoRecord);
    EXPECT_EQ(table.columnCells(3)->extremes().largest, ColumnExtremes::kNoRecord);
}

// A reader of many records puts values without the setters' checks: every cell, null bit,
// blank, extreme and error must be the setter's, whatever the field's type and the value.
TEST(MemoryTablePuts, GiveWhatTheSettersGive) {
    using Put = void (*)(MemoryTable&, int, double);
    struct Case {
        FieldType type;
        int size;
        Put put;  // through the put call
        Put set;  // through the setter
        std::vector<double> values;
    };
    const Put putFloat = [](MemoryTable& t, int f, double v) { t.putFloat(f, v); };
    const Put setFloat = [](MemoryTable& t, int f, double v) { t.setFloat(f, v); };
    const Put putInteger = [](MemoryTable& t, int f, double v) { t.putInteger(f, static_cast<std::int32_t>(v)); };
    const Put setInteger = [](MemoryTable& t, int f, double v) { t.setInteger(f, static_cast<std::int32_t>(v)); };
    const Put putLarge = [](MemoryTable& t, int f, double v) { t.putLargeInt(f, static_cast<std::int64_t>(v)); };
    const Put setLarge = [](MemoryTable& t, int f, double v) { t.setLargeInt(f, static_cast<std::int64_t>(v)); };
    const Put putDate = [](MemoryTable& t, int f, double v) { t.putDateTime(f, v); };
    const Put setDate = [](MemoryTable& t, int f, double v) { t.setDateTime(f, v); };
    const Put putBool = [](MemoryTable& t, int f, double v) { t.putBoolean(f, v != 0); };
    const Put setBool = [](MemoryTable& t, int f, double v) { t.setBoolean(f, v != 0); };
    const Put putBlank = [](MemoryTable& t, int f, double) { t.putBlankNumber(f); };
    const Put setBlank = [](MemoryTable& t, int f, double) { t.setBlankNumber(f); };
    const Put putNull = [](MemoryTable& t, int f, double) { t.putNull(f); };
    const Put setNull = [](MemoryTable& t, int f, double) { t.clear(f); };
    const std::vector<double> numbers = {0.0, -0.0, 1.5, -2.25, 12345.6789, 1e300, -7, 65536, 40000.00005};
    const std::vector<double> whole = {0, 1, -1, 32767, -32768, 32768, 65535, 65536, -2147483648.0, 2147483647.0};
    const std::vector<double> dates = {0.0, -0.0, 45000, 45000.75, -693593, -693594, 2958465.5, 2958466,
                                       0.123456789, -1.5, 1e20};
    const Case cases[] = {
        {FieldType::Float, 0, putFloat, setFloat, numbers},
        {FieldType::Currency, 0, putFloat, setFloat, numbers},
        {FieldType::BCD, 0, putFloat, setFloat, numbers},
        {FieldType::Integer, 0, putInteger, setInteger, whole},
        {FieldType::Smallint, 0, putInteger, setInteger, whole},
        {FieldType::Word, 0, putInteger, setInteger, whole},
        {FieldType::AutoInc, 0, putInteger, setInteger, whole},
        {FieldType::Largeint, 0, putLarge, setLarge, whole},
        {FieldType::Date, 0, putDate, setDate, dates},
        {FieldType::DateTime, 0, putDate, setDate, dates},
        {FieldType::Time, 0, putDate, setDate, dates},
        {FieldType::Boolean, 0, putBool, setBool, {0, 1}},
        {FieldType::Integer, 0, putBlank, setBlank, {0}},
        {FieldType::Largeint, 0, putBlank, setBlank, {0}},
        {FieldType::Float, 0, putBlank, setBlank, {0}},
        {FieldType::BCD, 0, putBlank, setBlank, {0}},
        {FieldType::String, 6, putNull, setNull, {0}},
        {FieldType::Memo, 0, putNull, setNull, {0}},
        {FieldType::Float, 0, putNull, setNull, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        MemoryTable byPut, bySet;
        for (MemoryTable* t : {&byPut, &bySet}) {
            t->addField("F", c.type, c.size);
            t->open();
        }
        for (double value : c.values) {
            for (MemoryTable* t : {&byPut, &bySet}) {
                t->append();
                t->markModified();
            }
            const std::string putError = messageOf([&] { c.put(byPut, 1, value); });
            const std::string setError = messageOf([&] { c.set(bySet, 1, value); });
            EXPECT_EQ(putError, setError) << value;
        }
        byPut.post();
        bySet.post();
        ASSERT_EQ(byPut.recordCount(), bySet.recordCount());
        for (std::size_t r = 0; r < byPut.recordCount(); ++r) {
            EXPECT_EQ(byPut.isNull(r, 1), bySet.isNull(r, 1)) << r;
            EXPECT_EQ(byPut.isBlank(r, 1), bySet.isBlank(r, 1)) << r;
            std::string put, set;
            byPut.appendAsString(put, r, 1);
            bySet.appendAsString(set, r, 1);
            EXPECT_EQ(put, set) << r;
            if (byPut.columnCells(1)->storage() != MemoryStorage::Text &&
                byPut.columnCells(1)->storage() != MemoryStorage::Blob) {
                const double a = byPut.asFloat(r, 1), b = bySet.asFloat(r, 1);
                EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << r;
            }
        }
        const ColumnExtremes& a = byPut.columnCells(1)->extremes();
        const ColumnExtremes& b = bySet.columnCells(1)->extremes();
        EXPECT_EQ(a.smallest, b.smallest);
        EXPECT_EQ(a.largest, b.largest);
        EXPECT_EQ(a.longest, b.longest);
    }
}

TEST(MemoryTablePuts, TextGoesInAsTheSetterTakesIt) {
    const std::vector<std::string> ascii = {"", "a", "Anna", "exactly8", "longer than the field", "x"};
    // Text of other letters, in the table's page, in UTF-8, and bytes that are no UTF-8.
    const std::vector<std::string> other = {"M\xFCller", "M\xC3\xBCller", "\xC3", "\xFF\xFE", "\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9"};
    for (const int incoming : {0, 1252, 65001}) {
        SCOPED_TRACE(incoming);
        MemoryTable byPut, bySet;
        for (MemoryTable* t : {&byPut, &bySet}) {
            t->addField("SHORT", FieldType::String, 8);
            t->addField("WIDE", FieldType::String, 60);
            t->open();
            t->setIncomingTextPage(incoming);
        }
        for (const auto* texts : {&ascii, &other}) {
            for (const std::string& text : *texts) {
                for (int f = 1; f <= 2; ++f) {
                    byPut.append();
                    if (texts == &ascii) byPut.putAsciiText(f, text); else byPut.putText(f, text);
                    bySet.append();
                    bySet.setText(f, text);
                }
            }
        }
        byPut.post();
        bySet.post();
        ASSERT_EQ(byPut.recordCount(), bySet.recordCount());
        for (std::size_t r = 0; r < byPut.recordCount(); ++r) {
            for (int f = 1; f <= 2; ++f) {
                EXPECT_EQ(byPut.isNull(r, f), bySet.isNull(r, f));
                EXPECT_EQ(byPut.asText(r, f), bySet.asText(r, f)) << r << " " << f;
            }
        }
        for (int f = 1; f <= 2; ++f) {
            EXPECT_EQ(byPut.columnCells(f)->extremes().longest, bySet.columnCells(f)->extremes().longest);
            EXPECT_EQ(byPut.columnCells(f)->asciiOnly(), bySet.columnCells(f)->asciiOnly());
        }
    }
}

}  // namespace
}  // namespace korvane::test

namespace korvane::test {
namespace {

// Text arrives in a table's code page and is kept in UTF-8: a value of 1251 letters that fills
// its field takes twice its bytes and is kept whole, in an inline text field and in a wider
// one; field names and memos are decoded alike; a value given again for the record being
// appended replaces the spilled one.
TEST(MemoryTableText, DecodesTheIncomingPageAndKeepsLongerTextWhole) {
    MemoryTable table;
    table.fieldDefs() = {{"\xC8\xCC\xDF", FieldType::String, 4}, {"WIDE", FieldType::String, 40},
                         {"NOTE", FieldType::Memo, 0}};
    for (const FieldDef& def : table.fieldDefs()) table.addField(def.name, def.dataType, def.size);
    table.open();
    table.setIncomingTextPage(1251);
    EXPECT_EQ(table.fields(1).fieldName(), "\xD0\x98\xD0\x9C\xD0\xAF");  // "ИМЯ"
    const std::string wide(40, '\xC0');  // "А" forty times
    table.append();
    table.setText(1, "abcd");
    table.setText(1, "\xC0\xC1\xC2\xC3\xC4\xC5");  // cut to the field's four bytes, then decoded
    table.setText(2, wide);
    table.setText(3, "\xCF\xF0\xE8");
    table.append();
    table.setText(1, "ab");
    table.post();
    ASSERT_EQ(table.recordCount(), 2u);
    EXPECT_EQ(table.asText(0, 1), "\xD0\x90\xD0\x91\xD0\x92\xD0\x93");
    std::string wideUtf8;
    for (int i = 0; i < 40; ++i) wideUtf8 += "\xD0\x90";
    EXPECT_EQ(table.asText(0, 2), wideUtf8);
    EXPECT_EQ(table.asText(0, 3), "\xD0\x9F\xD1\x80\xD0\xB8");
    EXPECT_EQ(table.asText(1, 1), "ab");
    // A UTF-8 load is not cut to the field's bytes.
    table.setIncomingTextPage(65001);
    table.append();
    table.setText(1, "\xD0\x90\xD0\x91\xD0\x92");
    table.post();
    EXPECT_EQ(table.asText(2, 1), "\xD0\x90\xD0\x91\xD0\x92");
}

// A Paradox timestamp of whole milliseconds is put from its count without the division and
// rounding of its value: the cells must be those of the value put, for every field type a
// timestamp can land in, and only whole counts within the calendar may take that way.
TEST(MemoryTablePuts, TimestampMillisecondsGiveWhatTheTimestampValueGives) {
    constexpr double kMillisecondsPerDay = 86400000.0;
    constexpr double kZero = 693594.0 * kMillisecondsPerDay;  // 1899-12-30 on the stored scale
    std::vector<double> stored = {kZero - 1, kZero, kZero + 1, kZero + 0.5, kZero + kMillisecondsPerDay,
                                  kZero + 2958465.0 * kMillisecondsPerDay + kMillisecondsPerDay - 1,
                                  kZero + 2958466.0 * kMillisecondsPerDay, 1.0, -5.0, 1e300};
    std::uint64_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const double days = static_cast<double>(seed >> 40) / static_cast<double>(1 << 24) * 2958466.0;
        stored.push_back(std::floor(kZero + days * kMillisecondsPerDay));
    }
    for (const FieldType type : {FieldType::DateTime, FieldType::TimeStamp, FieldType::Date, FieldType::Time}) {
        SCOPED_TRACE(static_cast<int>(type));
        MemoryTable byCount, byValue;
        for (MemoryTable* t : {&byCount, &byValue}) {
            t->addField("F", type, 0);
            t->open();
        }
        for (const double milliseconds : stored) {
            std::uint8_t record[8];
            bytes::putBe64(record, bytes::bitsFromDouble(milliseconds) ^ (std::uint64_t{1} << 63));
            const PlainField field{PlainFieldKind::Timestamp, 0, 8};
            const std::int64_t count = plain_values::wholeTimestampMilliseconds(field, record);
            const DateTime value = plain_values::timestampValue(field, record);
            const bool whole = milliseconds > kZero && milliseconds < kZero + 2958466.0 * kMillisecondsPerDay &&
                               milliseconds == std::floor(milliseconds);
            EXPECT_EQ(count != 0, whole) << milliseconds;
            if (count == 0) continue;
            EXPECT_GT(value, 0.0) << milliseconds;
            byCount.append();
            byCount.putDateTimeMilliseconds(1, count);
            byValue.append();
            byValue.putDateTime(1, value);
        }
        byCount.post();
        byValue.post();
        ASSERT_EQ(byCount.recordCount(), byValue.recordCount());
        for (std::size_t r = 0; r < byCount.recordCount(); ++r) {
            const double a = byCount.asDateTime(r, 1), b = byValue.asDateTime(r, 1);
            ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << r;
        }
        EXPECT_EQ(byCount.columnCells(1)->extremes().smallest, byValue.columnCells(1)->extremes().smallest);
        EXPECT_EQ(byCount.columnCells(1)->extremes().largest, byValue.columnCells(1)->extremes().largest);
    }
}

}  // namespace
}  // namespace korvane::test
