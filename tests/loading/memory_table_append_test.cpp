#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "common/exception.h"
#include "common/host_codepage.h"
#include "loading/column_store.h"
#include "loading/loading_messages.h"
#include "loading/memory_table.h"
#include "loader_test_support.h"

namespace korvane::test {
namespace {

// A table of every storage: short text kept in its cell, text too long for the cell, a
// memo, numbers, a date and a logical; its text arrives in UTF-8, so a text may outgrow its
// cell's size.
void prepare(MemoryTable& table) {
    table.addField("CODE", FieldType::String, 4);
    table.addField("TITLE", FieldType::String, 60);
    table.addField("NOTES", FieldType::Memo, 0);
    table.addField("QTY", FieldType::Integer, 0);
    table.addField("BIG", FieldType::Largeint, 0);
    table.addField("PRICE", FieldType::Float, 0);
    table.addField("BORN", FieldType::Date, 0);
    table.addField("ACTIVE", FieldType::Boolean, 0);
    table.open();
    table.setIncomingTextPage(kUtf8CodePage);
}

// Record r of the table the tests cut in two: every value is a function of r, with nulls,
// blanks, texts that outgrow their cell and extremes at places of their own.
void appendRecord(MemoryTable& table, std::size_t r) {
    const auto n = static_cast<int>(r);
    table.append();
    if (r % 7 != 3) table.setText(1, r % 11 == 5 ? "\xC3\xA4\xC3\xA4\xC3\xA4" : "c" + std::to_string(r % 100));
    table.setText(2, std::string(r % 50, 't') + std::to_string(r));
    if (r % 10 == 0) table.setText(3, "memo of " + std::to_string(r) + std::string(r % 300, 'm'));
    if (r % 13 == 4) {
        table.setBlankNumber(4);
    } else {
        table.setInteger(4, (n * 7919) % 10007 - 5000);
    }
    table.setLargeInt(5, static_cast<std::int64_t>(r) * 1000003);
    if (r % 5 != 1) table.setFloat(6, (n % 977) * 0.25 - 100);
    table.setDateTime(7, 30000 + n % 4000);
    if (r % 3 != 0) table.setBoolean(8, r % 2 == 0);
    table.post();
}

void fill(MemoryTable& table, std::size_t first, std::size_t count) {
    for (std::size_t r = first; r < first + count; ++r) appendRecord(table, r);
}

struct Noted {
    std::vector<bool> blanks;
    std::vector<std::size_t> extremes;
    std::vector<bool> ascii;
};

Noted notedOf(const MemoryTable& table) {
    Noted noted;
    for (std::size_t r = 0; r < table.recordCount(); ++r) noted.blanks.push_back(table.isBlank(r, 4));
    for (int f = 1; f < table.fieldCount(); ++f) {
        const ColumnExtremes& e = table.columnCells(f)->extremes();
        noted.extremes.insert(noted.extremes.end(), {e.longest, e.smallest, e.largest});
        noted.ascii.push_back(table.columnCells(f)->asciiOnly());
    }
    return noted;
}

// Appending the second part of a table to the first gives what one table of all the records
// holds: values, nulls, blanks, the records noted for the widths, wherever the cut falls (in
// a first small segment, on a word of null bits, across the large segments).
TEST(MemoryTableAppend, TwoPartsBecomeTheTableOneReadGives) {
    const struct {
        std::size_t first;
        std::size_t second;
    } cases[] = {{0, 5}, {5, 0}, {70, 150}, {64, 64}, {1, 65600}, {65537, 700}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " + " + std::to_string(c.second));
        MemoryTable whole, first, second;
        for (MemoryTable* table : {&whole, &first, &second}) prepare(*table);
        fill(whole, 0, c.first + c.second);
        fill(first, 0, c.first);
        fill(second, c.first, c.second);
        first.fields(3).tag = 0;
        second.fields(3).tag = 7;

        first.appendRecordsFrom(second);

        ASSERT_EQ(first.recordCount(), c.first + c.second);
        EXPECT_EQ(shownRecords(first), shownRecords(whole));
        const Noted joined = notedOf(first), one = notedOf(whole);
        EXPECT_EQ(joined.blanks, one.blanks);
        EXPECT_EQ(joined.extremes, one.extremes);
        EXPECT_EQ(joined.ascii, one.ascii);
        EXPECT_EQ(first.fields(3).tag, 7) << "the later part's tag";
        EXPECT_EQ(second.recordCount(), 0u);
        EXPECT_EQ(second.droppedRecordCount(), c.second);
        EXPECT_EQ(second.memoryUsage(), 0u) << "the part's memory has gone";

        // The joined table goes on taking records as the whole one does.
        appendRecord(first, c.first + c.second);
        appendRecord(whole, c.first + c.second);
        EXPECT_EQ(shownRecord(first, c.first + c.second), shownRecord(whole, c.first + c.second));
    }
}

TEST(MemoryTableAppend, OtherFieldsOrAnAppendedRecordAreRefused) {
    MemoryTable table, other, closed;
    prepare(table);
    other.addField("CODE", FieldType::Integer, 0);
    other.open();
    EXPECT_THROW(table.appendRecordsFrom(other), MemoryTableError);
    prepare(closed);
    closed.close();
    EXPECT_THROW(table.appendRecordsFrom(closed), MemoryTableError);
    MemoryTable appending;
    prepare(appending);
    appending.append();
    EXPECT_THROW(table.appendRecordsFrom(appending), MemoryTableError);
}

}  // namespace
}  // namespace korvane::test
