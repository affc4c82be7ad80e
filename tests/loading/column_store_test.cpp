#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "loading/column_store.h"
#include "loading/memory_table.h"

namespace korvane::test {
namespace {

// The value bits of each group of 64 records say what isNull and isBlank say of every one of
// them, over more than one segment of cells, with nulls, blanks and values written over.
TEST(ColumnStore, ValueBitsAreTheRecordsNeitherNullNorBlank) {
    MemoryTable table;
    table.addField("QTY", FieldType::Integer, 0);
    table.addField("NAME", FieldType::String, 8);
    table.open();
    constexpr std::size_t kRecords = 700;
    for (std::size_t record = 0; record < kRecords; ++record) {
        table.append();
        if (record % 3 == 1) table.setInteger(1, static_cast<int>(record));
        if (record % 7 == 2) table.setBlankNumber(1);
        if (record % 11 == 5) {
            table.setBlankNumber(1);
            table.setInteger(1, 4);  // written again: no longer blank
        }
        if (record % 5 != 0) table.setText(2, "x");
    }
    table.post();
    for (const int field : {1, 2}) {
        const ColumnStore* cells = table.columnCells(field);
        ASSERT_NE(cells, nullptr);
        for (std::size_t record = 0; record < kRecords; ++record) {
            const bool value = ((cells->valueBits(record) >> (record & 63)) & 1) != 0;
            ASSERT_EQ(value, !cells->isNull(record) && !cells->isBlank(record)) << "field " << field << " record " << record;
            ASSERT_EQ(cells->valueBits(record), cells->valueBits(record & ~std::size_t{63}));
        }
    }
}

}  // namespace
}  // namespace korvane::test
