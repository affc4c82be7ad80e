#include "loading/prepare_fields.h"

#include <gtest/gtest.h>

#include "loading/loading_messages.h"
#include "loading/memory_table.h"

namespace korvane::test {
namespace {

TEST(PrepareFields, RebuildsTheFieldsFromTheReadersDefinitions) {
    TMemoryTable table;
    PrepareMemoryTable(table, {{"OLD", ftInteger, 0}});
    table.Append();
    table.setInteger(1, 5);
    table.Post();

    const TFieldDefList defs = {
        {"NAME", ftString, 25}, {"RAW", ftBytes, 6}, {"VAR", ftVarBytes, 9}, {"QTY", ftInteger, 0},
        {"NOTE", ftMemo, 30},   {"PIC", ftGraphic, 12},
    };
    PrepareMemoryTable(table, defs);  // closes the open table first

    EXPECT_TRUE(table.Active());
    EXPECT_EQ(table.RecordCount(), 0u);
    ASSERT_EQ(table.FieldCount(), 7);
    EXPECT_EQ(table.Fields(0).FieldName(), "RecId");
    const struct {
        const char* name;
        TFieldType type;
        int size;
    } expected[] = {{"NAME", ftString, 25}, {"RAW", ftBlob, 6},  {"VAR", ftBlob, 9},
                    {"QTY", ftInteger, 0},  {"NOTE", ftMemo, 30}, {"PIC", ftGraphic, 12}};
    for (int f = 1; f < table.FieldCount(); ++f) {
        const TMemField& field = table.Fields(f);
        EXPECT_EQ(field.FieldName(), expected[f - 1].name);
        EXPECT_EQ(field.DataType(), expected[f - 1].type);
        EXPECT_EQ(field.Size(), expected[f - 1].size);
    }
    // The definitions kept by the table show the blob change too.
    EXPECT_EQ(table.FieldDefs()[1].dataType, ftBlob);
    EXPECT_THROW(table.Fields(7), EMemoryTableError);
}

TEST(PrepareFields, TypeWithoutFieldClassFailsThePreparation) {
    TMemoryTable table;
    try {
        PrepareMemoryTable(table, {{"A", ftInteger, 0}, {"ODD", ftUnknown, 0}, {"B", ftString, 4}});
        FAIL() << "no exception";
    } catch (const EMemoryTableError& e) {
        EXPECT_STREQ(e.what(), "Field 'ODD' is of an unknown type");
        EXPECT_STREQ(e.className(), "EDatabaseError");
    }
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(table.FieldCount(), 2) << "RecId and the field made before the failure";
}

}  // namespace
}  // namespace korvane::test
