#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "export/column_reader.h"
#include "loading/memory_table.h"

namespace korvane::test {
namespace {

// The reader takes values straight from the cells; it must give what the table's accessors
// give for every storage, for short (inline) and long (arena) texts, for nulls, for values
// written over and cleared while their record was appended, and for RecId.
TEST(ColumnReader, GivesWhatTheTableGivesForEveryStorage) {
    TMemoryTable table;
    table.addField("SHORT", ftString, 10);
    table.addField("LONG", ftString, 200);
    table.addField("SMALL", ftSmallint, 0);
    table.addField("BIG", ftLargeint, 0);
    table.addField("RATE", ftFloat, 0);
    table.addField("PRICE", ftCurrency, 0);
    table.addField("PAID", ftBoolean, 0);
    table.addField("DAY", ftDate, 0);
    table.addField("AT", ftTime, 0);
    table.addField("STAMP", ftDateTime, 0);
    table.addField("NOTES", ftMemo, 0);
    table.addField("RAW", ftBlob, 0);
    table.Open();
    const int fields = table.FieldCount();
    const std::string longText(150, 'x');
    for (int record = 0; record < 150; ++record) {  // more than one segment of cells
        table.Append();
        for (int field = 1; field < fields; ++field) {
            if ((record + field) % 5 == 0) continue;  // null
            switch (table.Fields(field).storage()) {
                case TMemStorage::text:
                case TMemStorage::blob:
                    table.setText(field, field == 2 ? longText + std::to_string(record) : std::to_string(record));
                    break;
                case TMemStorage::int32: table.setInteger(field, -record * 7); break;
                case TMemStorage::int64: table.setLargeInt(field, -9000000000000000000LL + record); break;
                case TMemStorage::float64: table.setFloat(field, record / 3.0 - 20); break;
                case TMemStorage::boolean: table.setBoolean(field, record % 3 == 0); break;
                case TMemStorage::dateTime: table.setDateTime(field, encodeDate(1999, 1, 1) + record * 1.25); break;
                case TMemStorage::recordNumber: break;
            }
        }
        if (record % 7 == 0) table.setFloat(5, 1.5);     // written twice
        if (record % 11 == 0) table.clear(1);             // written, then cleared
        table.Post();
    }
    for (int field = 0; field < fields; ++field) {
        const ColumnReader reader(table, field);
        const TMemStorage storage = table.Fields(field).storage();
        for (std::size_t record = 0; record < table.RecordCount(); ++record) {
            const std::string where = table.Fields(field).FieldName() + " record " + std::to_string(record);
            ASSERT_EQ(reader.isNull(record), table.isNull(record, field)) << where;
            if (table.isNull(record, field)) continue;
            switch (storage) {
                case TMemStorage::recordNumber:
                case TMemStorage::int32:
                case TMemStorage::int64: EXPECT_EQ(reader.largeInt(record), table.asLargeInt(record, field)) << where; break;
                case TMemStorage::float64: EXPECT_EQ(reader.number(record), table.asFloat(record, field)) << where; break;
                case TMemStorage::boolean: EXPECT_EQ(reader.boolean(record), table.asBoolean(record, field)) << where; break;
                case TMemStorage::dateTime:
                    EXPECT_EQ(reader.dateTime(record), table.asDateTime(record, field)) << where;
                    break;
                case TMemStorage::text:
                case TMemStorage::blob: EXPECT_EQ(reader.text(record), table.asText(record, field)) << where; break;
            }
        }
    }
}

}  // namespace
}  // namespace korvane::test
