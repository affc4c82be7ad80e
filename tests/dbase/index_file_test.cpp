#include <gtest/gtest.h>

#include "dbase/dbf_table.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

// Writes a dBase IV table flagged with a production index and, when given, its .mdx.
DbfIndexDefs indexesOf(const MdxBuilder* mdx, std::uint8_t version = 0x8B, std::uint8_t languageId = 0x57,
                       const char* mdxName = "t.mdx") {
    TempDir dir;
    DbfBuilder(version).languageId(languageId).productionIndex().field("NAME", 'C', 10).field("CITY", 'C', 10)
        .record({"a", "b"}).write(dir.file("t.dbf"));
    if (mdx != nullptr) mdx->write(dir.file(mdxName));
    DbfTable dbf;
    dbf.setTableName(dir.file("t.dbf"));
    dbf.open();
    return dbf.indexes();
}

TEST(ProductionIndex, ListsTagsInFileOrderWithExpressionsAndOptions) {
    MdxBuilder mdx;
    mdx.tag({"NAME", "UPPER(NAME)", 0x00}).tag({"CITY", "CITY+NAME", 0x48}).tag({"ZIP", "ZIP", 0x60, 'N'});
    const DbfIndexDefs defs = indexesOf(&mdx);
    ASSERT_EQ(defs.size(), 3u);
    EXPECT_EQ(defs[0].indexFile, "NAME");
    EXPECT_EQ(defs[0].sortField, "UPPER(NAME)");
    EXPECT_EQ(indexOptionsText(defs[0].options), "Expression");
    EXPECT_EQ(defs[1].indexFile, "CITY");
    EXPECT_EQ(indexOptionsText(defs[1].options), "Unique, Descending, Expression");
    EXPECT_EQ(defs[2].sortField, "ZIP");
    EXPECT_EQ(indexOptionsText(defs[2].options), "Primary, Expression");
    EXPECT_TRUE(defs[2].fromProductionIndex);
}

TEST(ProductionIndex, SameNameListedOnceAndCaseVariantsShareTheFirstDefinition) {
    MdxBuilder mdx;
    mdx.tag({"NAME", "NAME", 0x40}).tag({"NAME", "CITY", 0x00}).tag({"name", "OTHER", 0x08});
    const DbfIndexDefs defs = indexesOf(&mdx);
    ASSERT_EQ(defs.size(), 2u);
    EXPECT_EQ(defs[0].indexFile, "NAME");
    EXPECT_EQ(defs[1].indexFile, "name");
    EXPECT_EQ(defs[1].sortField, "NAME");
    EXPECT_EQ(defs[1].options, defs[0].options);
}

TEST(ProductionIndex, AbsentOrForeignIndexesGiveAnEmptyList) {
    MdxBuilder foreign;
    foreign.languageId(0x26).tag({"NAME", "NAME"});
    EXPECT_TRUE(indexesOf(nullptr).empty());                     // flagged but missing
    EXPECT_TRUE(indexesOf(&foreign).empty());                    // another collation
    MdxBuilder plain;
    plain.tag({"NAME", "NAME"});
    EXPECT_TRUE(indexesOf(&plain, 0xF5, 0x03).empty());          // FoxPro never opens one
    EXPECT_EQ(indexesOf(&plain, 0x8B, 0x57, "T.MDX").size(), 1u);  // any case of the name
    MdxBuilder noDriver;
    noDriver.tag({"NAME", "NAME"});
    EXPECT_EQ(indexesOf(&noDriver, 0x8B, 0x57).size(), 1u);
}

TEST(ProductionIndex, DamagedCountsAndEntryLengthsStayInsideTheHeader) {
    MdxBuilder many;
    for (int i = 0; i < 50; ++i) many.tag({"T" + std::to_string(i), "E" + std::to_string(i)});
    many.tagCount(60);
    EXPECT_EQ(indexesOf(&many).size(), 47u);

    MdxBuilder shortEntries;
    shortEntries.entryLength(8).tag({"NAME", "NAME"});
    EXPECT_TRUE(indexesOf(&shortEntries).empty());

    MdxBuilder wideEntries;
    wideEntries.entryLength(255);
    for (int i = 0; i < 10; ++i) wideEntries.tag({"T" + std::to_string(i), "E"});
    EXPECT_EQ(indexesOf(&wideEntries).size(), 5u);  // 512 + 255 * 6 + 15 > 2048
}

TEST(ProductionIndex, Level7LayoutHasLongTagNames) {
    // A level-7 table has no language byte of its own, so the index's never conflicts.
    MdxBuilder mdx(3);
    mdx.languageId(0x57).tag({"A_RATHER_LONG_TAG_NAME", "NAME"});
    const DbfIndexDefs defs = indexesOf(&mdx, 0x8C, 0);
    ASSERT_EQ(defs.size(), 1u);
    EXPECT_EQ(defs[0].indexFile, "A_RATHER_LONG_TAG_NAME");
}

}  // namespace
}  // namespace korvane::test
