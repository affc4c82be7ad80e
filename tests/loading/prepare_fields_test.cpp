#include "loading/prepare_fields.h"

#include <gtest/gtest.h>

#include "loading/loading_messages.h"
#include "loading/memory_table.h"

namespace korvane::test {
namespace {

TEST(PrepareFields, RebuildsTheFieldsFromTheReadersDefinitions) {
    MemoryTable table;
    prepareMemoryTable(table, {{"OLD", FieldType::Integer, 0}});
    table.append();
    table.setInteger(1, 5);
    table.post();

    const FieldDefList defs = {
        {"NAME", FieldType::String, 25}, {"RAW", FieldType::Bytes, 6}, {"VAR", FieldType::VarBytes, 9}, {"QTY", FieldType::Integer, 0},
        {"NOTE", FieldType::Memo, 30},   {"PIC", FieldType::Graphic, 12},
    };
    prepareMemoryTable(table, defs);  // closes the open table first

    EXPECT_TRUE(table.active());
    EXPECT_EQ(table.recordCount(), 0u);
    ASSERT_EQ(table.fieldCount(), 7);
    EXPECT_EQ(table.fields(0).fieldName(), "RecId");
    const struct {
        const char* name;
        FieldType type;
        int size;
    } expected[] = {{"NAME", FieldType::String, 25}, {"RAW", FieldType::Blob, 6},  {"VAR", FieldType::Blob, 9},
                    {"QTY", FieldType::Integer, 0},  {"NOTE", FieldType::Memo, 30}, {"PIC", FieldType::Graphic, 12}};
    for (int f = 1; f < table.fieldCount(); ++f) {
        const MemoryField& field = table.fields(f);
        EXPECT_EQ(field.fieldName(), expected[f - 1].name);
        EXPECT_EQ(field.dataType(), expected[f - 1].type);
        EXPECT_EQ(field.size(), expected[f - 1].size);
    }
    // The definitions kept by the table show the blob change too.
    EXPECT_EQ(table.fieldDefs()[1].dataType, FieldType::Blob);
    EXPECT_THROW(table.fields(7), MemoryTableError);
}

TEST(PrepareFields, TypeWithoutFieldClassFailsThePreparation) {
    MemoryTable table;
    try {
        prepareMemoryTable(table, {{"A", FieldType::Integer, 0}, {"ODD", FieldType::Unknown, 0}, {"B", FieldType::String, 4}});
        FAIL() << "no exception";
    } catch (const MemoryTableError& e) {
        EXPECT_STREQ(e.what(), "Field 'ODD' is of an unknown type");
        EXPECT_STREQ(e.className(), "EDatabaseError");
    }
    EXPECT_FALSE(table.active());
    EXPECT_EQ(table.fieldCount(), 2) << "RecId and the field made before the failure";
}

}  // namespace
}  // namespace korvane::test
