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
    MemoryTable table;
    table.addField("SHORT", FieldType::String, 10);
    table.addField("LONG", FieldType::String, 200);
    table.addField("SMALL", FieldType::Smallint, 0);
    table.addField("BIG", FieldType::Largeint, 0);
    table.addField("RATE", FieldType::Float, 0);
    table.addField("PRICE", FieldType::Currency, 0);
    table.addField("PAID", FieldType::Boolean, 0);
    table.addField("DAY", FieldType::Date, 0);
    table.addField("AT", FieldType::Time, 0);
    table.addField("STAMP", FieldType::DateTime, 0);
    table.addField("NOTES", FieldType::Memo, 0);
    table.addField("RAW", FieldType::Blob, 0);
    table.open();
    const int fields = table.fieldCount();
    const std::string longText(150, 'x');
    for (int record = 0; record < 150; ++record) {  // more than one segment of cells
        table.append();
        for (int field = 1; field < fields; ++field) {
            if ((record + field) % 5 == 0) continue;  // null
            switch (table.fields(field).storage()) {
                case MemoryStorage::Text:
                case MemoryStorage::Blob:
                    table.setText(field, field == 2 ? longText + std::to_string(record) : std::to_string(record));
                    break;
                case MemoryStorage::Int32: table.setInteger(field, -record * 7); break;
                case MemoryStorage::Int64: table.setLargeInt(field, -9000000000000000000LL + record); break;
                case MemoryStorage::Float64: table.setFloat(field, record / 3.0 - 20); break;
                case MemoryStorage::Boolean: table.setBoolean(field, record % 3 == 0); break;
                case MemoryStorage::DateTime: table.setDateTime(field, encodeDate(1999, 1, 1) + record * 1.25); break;
                case MemoryStorage::RecordNumber: break;
            }
        }
        if (record % 7 == 0) table.setFloat(5, 1.5);     // written twice
        if (record % 11 == 0) table.clear(1);             // written, then cleared
        table.post();
    }
    for (int field = 0; field < fields; ++field) {
        const ColumnReader reader(table, field);
        const MemoryStorage storage = table.fields(field).storage();
        for (std::size_t record = 0; record < table.recordCount(); ++record) {
            const std::string where = table.fields(field).fieldName() + " record " + std::to_string(record);
            ASSERT_EQ(reader.isNull(record), table.isNull(record, field)) << where;
            if (table.isNull(record, field)) continue;
            switch (storage) {
                case MemoryStorage::RecordNumber:
                case MemoryStorage::Int32:
                case MemoryStorage::Int64: EXPECT_EQ(reader.largeInt(record), table.asLargeInt(record, field)) << where; break;
                case MemoryStorage::Float64: EXPECT_EQ(reader.number(record), table.asFloat(record, field)) << where; break;
                case MemoryStorage::Boolean: EXPECT_EQ(reader.boolean(record), table.asBoolean(record, field)) << where; break;
                case MemoryStorage::DateTime:
                    EXPECT_EQ(reader.dateTime(record), table.asDateTime(record, field)) << where;
                    break;
                case MemoryStorage::Text:
                case MemoryStorage::Blob: EXPECT_EQ(reader.text(record), table.asText(record, field)) << where; break;
            }
        }
    }
}

}  // namespace
}  // namespace korvane::test
