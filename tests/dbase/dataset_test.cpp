#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "common/date_time.h"
#include "common/system_formats.h"
#include "dbase/dbf_table.h"
#include "dbase/dbf_table_file.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

std::vector<std::int64_t> walk(TDbf& dbf) {
    std::vector<std::int64_t> visited;
    for (dbf.First(); !dbf.Eof(); dbf.Next()) visited.push_back(dbf.RecNo());
    return visited;
}

TEST(Dataset, WalksLiveRecordsInPhysicalOrder) {
    TempDir dir;
    DbfBuilder builder;
    builder.field("N", 'N', 2);
    for (int i = 1; i <= 5; ++i) builder.record({std::to_string(i)}, i == 2 || i == 4);
    builder.write(dir.file("t.dbf"));
    TDbf dbf;
    dbf.SetTableName(dir.file("t.dbf"));
    dbf.Open();
    EXPECT_EQ(dbf.RecordCount(), 5);
    EXPECT_EQ(walk(dbf), (std::vector<std::int64_t>{1, 3, 5}));
    EXPECT_TRUE(dbf.IsNull(0));  // no current record at the end
    dbf.SetShowDeleted(true);
    EXPECT_EQ(walk(dbf).size(), 5u);
}

TEST(Dataset, OnlyRecordDeletedIsEndOfFileRightAfterOpening) {
    TempDir dir;
    DbfBuilder().field("N", 'C', 2).record({"x"}, true).write(dir.file("t.dbf"));
    TDbf dbf;
    dbf.SetTableName(dir.file("t.dbf"));
    dbf.Open();
    EXPECT_TRUE(dbf.Eof());
    EXPECT_EQ(dbf.RecordCount(), 1);
}

TEST(Dataset, ManyRecordsAcrossReadAheadPiecesAndATableThatGrows) {
    TempDir dir;
    DbfBuilder builder;
    builder.field("N", 'N', 7).trailing("");
    const int count = 40000;  // more than one 256 KiB read-ahead piece of 8-byte records
    for (int i = 1; i <= count; ++i) builder.record({std::to_string(i)});
    builder.write(dir.file("t.dbf"));
    TDbf dbf;
    dbf.SetTableName(dir.file("t.dbf"));
    dbf.Open();
    std::int64_t expected = 1;
    for (; !dbf.Eof(); dbf.Next(), ++expected) ASSERT_EQ(dbf.AsInteger(0), expected);
    EXPECT_EQ(expected, count + 1);

    dbf.First();
    {
        std::ofstream out(dir.file("t.dbf"), std::ios::binary | std::ios::app);
        out << " 40001  ";
    }
    std::int64_t last = 0;
    for (; !dbf.Eof(); dbf.Next()) last = dbf.AsInteger(0);
    EXPECT_EQ(last, 40001);
}

TEST(Dataset, DuplicateFieldNamesGetNumbers) {
    TempDir dir;
    DbfBuilder().field("CODE", 'C', 2).field("CODE2", 'C', 2).field("CODE", 'C', 2).field("code", 'C', 2)
        .write(dir.file("t.dbf"));
    TDbf dbf;
    dbf.SetTableName(dir.file("t.dbf"));
    dbf.Open();
    std::vector<std::string> names;
    for (const TFieldDef& def : dbf.FieldDefs()) names.push_back(def.name);
    EXPECT_EQ(names, (std::vector<std::string>{"CODE", "CODE2", "CODE3", "CODE4"}));
    EXPECT_EQ(dbf.FieldIndex("CODE3"), 2);
    EXPECT_EQ(dbf.DbfFile()->FieldDefs()[3].FieldName, "CODE4");
}

TEST(Dataset, FieldDefinitionsCarrySizeOnlyForStringsBcdAndBytes) {
    TempDir dir;
    DbfBuilder(0x30).field("S", 'C', 12).field("N", 'N', 8, 2).field("I", 'N', 5).field("Y", 'Y', 8)
        .field("D", 'D', 8).field("M", 'M', 4).field("B", '0', 3).write(dir.file("t.dbf"));
    TDbf dbf;
    dbf.SetTableName(dir.file("t.dbf"));
    dbf.Open();
    const TFieldDefList& defs = dbf.FieldDefs();
    const struct {
        TFieldType type;
        int size, precision;
    } expected[] = {{ftString, 12, 0}, {ftFloat, 0, 2}, {ftInteger, 0, 0}, {ftBCD, 8, 0},
                    {ftDate, 0, 0},    {ftMemo, 0, 0},  {ftBytes, 3, 0}};
    ASSERT_EQ(defs.size(), std::size(expected));
    for (std::size_t i = 0; i < defs.size(); ++i) {
        EXPECT_EQ(defs[i].dataType, expected[i].type) << i;
        EXPECT_EQ(defs[i].size, expected[i].size) << i;
        EXPECT_EQ(defs[i].precision, expected[i].precision) << i;
        EXPECT_FALSE(defs[i].required);
    }
    EXPECT_EQ(dbf.TableLevel(), 25);
    EXPECT_EQ(dbf.Version(), verFoxPro);
    EXPECT_EQ(std::string(tableVersionName(dbf.Version())), "FoxPro");
    EXPECT_EQ(dbf.HeaderLength(), 32 + 7 * 32 + 1);
    EXPECT_EQ(dbf.RecordLength(), 1 + 12 + 8 + 5 + 8 + 8 + 4 + 3);
    EXPECT_EQ(dbf.PageLength(), dbf.RecordLength());
}

TEST(Dataset, TableNameWithDirectorySetsThePathAndRelativePathsFollowTheWorkingDirectory) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("sub"));
    DbfBuilder().field("A", 'C', 1).record({"x"}).write(dir.file("sub/t.dbf"));
    TDbf dbf;
    dbf.SetTableName(dir.file("sub/t.dbf"));
    EXPECT_EQ(dbf.FilePath(), dir.file("sub/"));
    EXPECT_EQ(dbf.FilePathFull(), dir.file("sub/"));
    EXPECT_EQ(dbf.TableName(), "t.dbf");

    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    TDbf relative;
    relative.SetFilePath("sub");
    relative.SetTableName("t.dbf");
    EXPECT_EQ(relative.FilePath(), "sub/");
    EXPECT_EQ(relative.FilePathFull(), std::filesystem::current_path().string() + "/sub/");
    EXPECT_NO_THROW(relative.Open());
    TDbf unnamedPath;
    EXPECT_EQ(unnamedPath.FilePathFull(), std::filesystem::current_path().string() + "/");
    std::filesystem::current_path(previous);
}

TEST(Dataset, TableLevelAcceptsOnlyKnownLevelsAndFollowsTheTable) {
    TDbf dbf;
    EXPECT_EQ(dbf.TableLevel(), 4);
    dbf.SetTableLevel(5);
    EXPECT_EQ(dbf.TableLevel(), 4);
    dbf.SetTableLevel(7);
    EXPECT_EQ(dbf.TableLevel(), 7);
    TempDir dir;
    DbfBuilder(0x03).field("A", 'C', 1).write(dir.file("t.dbf"));
    dbf.SetTableName(dir.file("t.dbf"));
    dbf.Open();
    EXPECT_EQ(dbf.TableLevel(), 3);
}

TEST(Dataset, ValuesAsTextNumbersVariantsAndNulls) {
    SystemFormats formats;
    SystemFormats::setCurrent(formats);
    TempDir dir;
    DbfBuilder(0x03)
        .field("NAME", 'C', 6)
        .field("QTY", 'N', 4)
        .field("BIG", 'N', 12)
        .field("PRICE", 'N', 7, 2)
        .field("OK", 'L', 1)
        .field("DAY", 'D', 8)
        .record({"  ab", "  -7", "987654321012", "  12.50", "T", "20240229"})
        .record({"", "", "", "", "", ""})
        .write(dir.file("t.dbf"));
    TDbf dbf;
    dbf.SetTableName(dir.file("t.dbf"));
    dbf.Open();
    EXPECT_EQ(dbf.AsString(0), "  ab");
    EXPECT_EQ(dbf.AsInteger(1), -7);
    EXPECT_EQ(dbf.AsLargeInt(2), 987654321012LL);
    EXPECT_DOUBLE_EQ(dbf.AsFloat(3), 12.5);
    EXPECT_EQ(dbf.AsString(3), "12.5");
    EXPECT_TRUE(dbf.AsBoolean(4));
    EXPECT_EQ(dbf.AsString(4), "True");
    EXPECT_DOUBLE_EQ(dbf.AsDateTime(5), encodeDate(2024, 2, 29));
    EXPECT_EQ(dbf.AsString(5), "2024-02-29");
    EXPECT_EQ(dbf.AsVariant(0), TDbfVariant(std::string("  ab")));
    EXPECT_EQ(dbf.AsVariant(1), TDbfVariant(std::int32_t{-7}));
    EXPECT_EQ(dbf.AsVariant(2), TDbfVariant(std::int64_t{987654321012LL}));
    EXPECT_EQ(dbf.AsVariant(5), TDbfVariant(TDbfDateTime{encodeDate(2024, 2, 29)}));
    EXPECT_THROW(dbf.AsBoolean(5), EDatabaseError);

    dbf.Next();
    for (int f = 0; f < dbf.FieldCount(); ++f) {
        EXPECT_TRUE(dbf.IsNull(f)) << f;
        EXPECT_EQ(dbf.AsVariant(f), TDbfVariant(std::monostate{})) << f;
        EXPECT_EQ(dbf.AsString(f), "") << f;
    }
    EXPECT_EQ(dbf.AsInteger(1), 0);
    EXPECT_DOUBLE_EQ(dbf.AsFloat(3), 0.0);
    EXPECT_THROW(dbf.AsString(6), EDatabaseError);
}

TEST(Dataset, CurrencyAndBytesFieldsOfFoxProTables) {
    TempDir dir;
    DbfBuilder(0x30)
        .field("PRICE", 'Y', 8)
        .field(FieldSpec{"NOTE", 'C', 3, 0, 0x02})
        .field(FieldSpec{"_NullFlags", '0', 1, 0, 0x05})
        .record({le64(12345), "abc", "\x01"})
        .write(dir.file("t.dbf"));
    TDbf dbf;
    dbf.SetTableName(dir.file("t.dbf"));
    dbf.Open();
    EXPECT_EQ(dbf.AsVariant(0), TDbfVariant(TDbfCurrency{12345}));
    EXPECT_DOUBLE_EQ(dbf.AsFloat(0), 1.2345);
    EXPECT_TRUE(dbf.IsNull(1));
    EXPECT_EQ(dbf.AsString(1), "abc");  // decoding reads the bytes whatever the flag says
    EXPECT_EQ(dbf.AsVariant(2), TDbfVariant(std::string(1, '\0')));
}

TEST(Dataset, NamesCannotChangeWhileOpenAndClosingForgetsTheIndexes) {
    TempDir dir;
    DbfBuilder(0x8B).languageId(0x57).productionIndex().field("A", 'C', 1).write(dir.file("t.dbf"));
    MdxBuilder().tag({"A", "A"}).write(dir.file("t.mdx"));
    TDbf dbf;
    dbf.SetTableName(dir.file("t.dbf"));
    dbf.Open();
    EXPECT_EQ(dbf.Indexes().size(), 1u);
    EXPECT_THROW(dbf.SetTableName("other.dbf"), EDatabaseError);
    dbf.Close();
    EXPECT_TRUE(dbf.Indexes().empty());
    EXPECT_FALSE(dbf.Active());
    EXPECT_EQ(dbf.FieldCount(), 0);
}

TEST(Dataset, OpenErrorsCarryTheReadersMessages) {
    TempDir dir;
    TDbf dbf;
    dbf.SetTableName(dir.file("none.dbf"));
    try {
        dbf.Open();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), ("Open: file not found: \"" + dir.file("none.dbf") + "\".").c_str());
    }
    writeFile(dir.file("bad.dbf"), std::string(40, '\x07'));
    dbf.SetTableName(dir.file("bad.dbf"));
    EXPECT_THROW(dbf.Open(), EDbfError);
    EXPECT_FALSE(dbf.Active());
}

}  // namespace
}  // namespace korvane::test
