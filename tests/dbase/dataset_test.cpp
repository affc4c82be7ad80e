#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include "common/date_time.h"
#include "common/system_formats.h"
#include "dbase/dbf_table.h"
#include "dbase/dbf_table_file.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

std::vector<std::int64_t> walk(DbfTable& dbf) {
    std::vector<std::int64_t> visited;
    for (dbf.first(); !dbf.eof(); dbf.next()) visited.push_back(dbf.recNo());
    return visited;
}

TEST(Dataset, WalksLiveRecordsInPhysicalOrder) {
    TempDir dir;
    DbfBuilder builder;
    builder.field("N", 'N', 2);
    for (int i = 1; i <= 5; ++i) builder.record({std::to_string(i)}, i == 2 || i == 4);
    builder.write(dir.file("t.dbf"));
    DbfTable dbf;
    dbf.setTableName(dir.file("t.dbf"));
    dbf.open();
    EXPECT_EQ(dbf.recordCount(), 5);
    EXPECT_EQ(walk(dbf), (std::vector<std::int64_t>{1, 3, 5}));
    EXPECT_TRUE(dbf.isNull(0));  // no current record at the end
    dbf.setShowDeleted(true);
    EXPECT_EQ(walk(dbf).size(), 5u);
}

TEST(Dataset, OnlyRecordDeletedIsEndOfFileRightAfterOpening) {
    TempDir dir;
    DbfBuilder().field("N", 'C', 2).record({"x"}, true).write(dir.file("t.dbf"));
    DbfTable dbf;
    dbf.setTableName(dir.file("t.dbf"));
    dbf.open();
    EXPECT_TRUE(dbf.eof());
    EXPECT_EQ(dbf.recordCount(), 1);
}

TEST(Dataset, ManyRecordsAcrossReadAheadPiecesAndATableThatGrows) {
    TempDir dir;
    DbfBuilder builder;
    builder.field("N", 'N', 7).trailing("");
    const int count = 40000;  // more than one 256 KiB read-ahead piece of 8-byte records
    for (int i = 1; i <= count; ++i) builder.record({std::to_string(i)});
    builder.write(dir.file("t.dbf"));
    DbfTable dbf;
    dbf.setTableName(dir.file("t.dbf"));
    dbf.open();
    std::int64_t expected = 1;
    for (; !dbf.eof(); dbf.next(), ++expected) ASSERT_EQ(dbf.asInteger(0), expected);
    EXPECT_EQ(expected, count + 1);

    dbf.first();
    {
        std::ofstream out(dir.file("t.dbf"), std::ios::binary | std::ios::app);
        out << " 40001  ";
    }
    std::int64_t last = 0;
    for (; !dbf.eof(); dbf.next()) last = dbf.asInteger(0);
    EXPECT_EQ(last, 40001);
}

// The file's length says how many slots there are (records appended after a crash count),
// but a slot past the stored count whose flag byte is the end-of-file marker ends the table:
// a writer left the marker there, and maybe a stale record behind it.
TEST(Dataset, ASlotPastTheStoredCountThatBeginsWithTheEndMarkerEndsTheTable) {
    const std::string marker = "\x1A";
    const struct {
        const char* what;
        std::uint32_t stored;
        int records;
        std::string trailing;  // after the records
        std::int64_t count;
    } cases[] = {
        {"the marker and blanks in a whole slot", 3, 3, marker + std::string(4, ' '), 3},
        {"the marker over a stale copy", 1, 1, marker + "   1" + marker, 1},
        {"records appended after the stored count", 1, 3, marker, 3},
        {"a marker slot within the stored count is a record", 3, 2, marker + "   9", 3},
        {"appended records up to a marker slot", 1, 2, marker + std::string(4, ' ') + "   7", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        DbfBuilder builder;
        builder.field("N", 'N', 4).storedRecordCount(c.stored).trailing(c.trailing);
        for (int i = 1; i <= c.records; ++i) builder.record({std::to_string(i)});
        builder.write(dir.file("t.dbf"));
        DbfTable dbf;
        dbf.setTableName(dir.file("t.dbf"));
        dbf.open();
        EXPECT_EQ(dbf.recordCount(), c.count);
        EXPECT_EQ(static_cast<std::int64_t>(walk(dbf).size()), c.count);
        EXPECT_EQ(dbf.storedRecordCount(), c.stored);
    }
}

// A file shorter than the count its header states holds the whole records it has; the
// stated count stays known, to be told.
TEST(Dataset, AFileShorterThanItsStoredCountGivesTheWholeRecordsItHolds) {
    TempDir dir;
    DbfBuilder builder;
    builder.field("N", 'N', 4).storedRecordCount(1000000).trailing("  4");  // a fourth record cut short
    for (int i = 1; i <= 3; ++i) builder.record({std::to_string(i)});
    builder.write(dir.file("t.dbf"));
    DbfTable dbf;
    dbf.setTableName(dir.file("t.dbf"));
    dbf.open();
    EXPECT_EQ(dbf.recordCount(), 3);
    EXPECT_EQ(walk(dbf), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(dbf.storedRecordCount(), 1000000);
}

// A number field is read in its whole width: digits right-aligned in a wide field are its
// value, and a field of no width holds none (nothing of the next field's bytes).
TEST(Dataset, NumberFieldsAreReadInTheirWholeWidth) {
    TempDir dir;
    DbfBuilder().field("WIDE", 'N', 50, 3).field("NONE", 'N', 0).field("NEXT", 'C', 4)
        .record({std::string(44, ' ') + "12.345", "", "ABCD"}).write(dir.file("t.dbf"));
    DbfTable dbf;
    dbf.setTableName(dir.file("t.dbf"));
    dbf.open();
    double wide = 0;
    EXPECT_TRUE(dbf.floatValue(0, wide));
    EXPECT_EQ(wide, 12.345);
    std::int32_t none = -1;
    EXPECT_FALSE(dbf.intValue(1, none));
    EXPECT_TRUE(dbf.isNull(1));
    EXPECT_EQ(dbf.asString(2), "ABCD");
}

// A number of blanks has no value, where asInteger, asLargeInt and asFloat give 0; one that
// does not parse has the value 0.
TEST(Dataset, NumberValuesTellABlankFromZero) {
    TempDir dir;
    DbfBuilder().field("I", 'N', 4).field("L", 'N', 12).field("F", 'N', 6, 2)
        .record({"", "", ""}).record({"   0", "abc", " 1.50"}).write(dir.file("t.dbf"));
    DbfTable dbf;
    dbf.setTableName(dir.file("t.dbf"));
    dbf.open();
    std::int32_t small = -1;
    std::int64_t large = -1;
    double real = -1;
    EXPECT_FALSE(dbf.intValue(0, small));
    EXPECT_FALSE(dbf.largeIntValue(1, large));
    EXPECT_FALSE(dbf.floatValue(2, real));
    EXPECT_EQ(small, 0);
    EXPECT_EQ(large, 0);
    EXPECT_EQ(real, 0.0);
    EXPECT_EQ(dbf.asInteger(0), 0);
    dbf.next();
    EXPECT_TRUE(dbf.intValue(0, small));
    EXPECT_TRUE(dbf.largeIntValue(1, large));
    EXPECT_TRUE(dbf.floatValue(2, real));
    EXPECT_EQ(small, 0);
    EXPECT_EQ(large, 0);
    EXPECT_EQ(real, 1.5);
}

TEST(Dataset, DuplicateFieldNamesGetNumbers) {
    TempDir dir;
    DbfBuilder().field("CODE", 'C', 2).field("CODE2", 'C', 2).field("CODE", 'C', 2).field("code", 'C', 2)
        .write(dir.file("t.dbf"));
    DbfTable dbf;
    dbf.setTableName(dir.file("t.dbf"));
    dbf.open();
    std::vector<std::string> names;
    for (const FieldDef& def : dbf.fieldDefs()) names.push_back(def.name);
    EXPECT_EQ(names, (std::vector<std::string>{"CODE", "CODE2", "CODE3", "CODE4"}));
    EXPECT_EQ(dbf.fieldIndex("CODE3"), 2);
    EXPECT_EQ(dbf.dbfFile()->fieldDefs()[3].fieldName, "CODE4");
}

TEST(Dataset, FieldDefinitionsCarrySizeOnlyForStringsBcdAndBytes) {
    TempDir dir;
    DbfBuilder(0x30).field("S", 'C', 12).field("N", 'N', 8, 2).field("I", 'N', 5).field("Y", 'Y', 8)
        .field("D", 'D', 8).field("M", 'M', 4).field("B", '0', 3).write(dir.file("t.dbf"));
    DbfTable dbf;
    dbf.setTableName(dir.file("t.dbf"));
    dbf.open();
    const FieldDefList& defs = dbf.fieldDefs();
    const struct {
        FieldType type;
        int size, precision;
    } expected[] = {{FieldType::String, 12, 0}, {FieldType::Float, 0, 2}, {FieldType::Integer, 0, 0}, {FieldType::BCD, 8, 0},
                    {FieldType::Date, 0, 0},    {FieldType::Memo, 0, 0},  {FieldType::Bytes, 3, 0}};
    ASSERT_EQ(defs.size(), std::size(expected));
    for (std::size_t i = 0; i < defs.size(); ++i) {
        EXPECT_EQ(defs[i].dataType, expected[i].type) << i;
        EXPECT_EQ(defs[i].size, expected[i].size) << i;
        EXPECT_EQ(defs[i].precision, expected[i].precision) << i;
        EXPECT_FALSE(defs[i].required);
    }
    EXPECT_EQ(dbf.tableLevel(), 25);
    EXPECT_EQ(dbf.version(), TableVersion::FoxPro);
    EXPECT_EQ(std::string(tableVersionName(dbf.version())), "FoxPro");
    EXPECT_EQ(dbf.headerLength(), 32 + 7 * 32 + 1);
    EXPECT_EQ(dbf.recordLength(), 1 + 12 + 8 + 5 + 8 + 8 + 4 + 3);
    EXPECT_EQ(dbf.pageLength(), dbf.recordLength());
}

TEST(Dataset, TableNameWithDirectorySetsThePathAndRelativePathsFollowTheWorkingDirectory) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("sub"));
    DbfBuilder().field("A", 'C', 1).record({"x"}).write(dir.file("sub/t.dbf"));
    DbfTable dbf;
    dbf.setTableName(dir.file("sub/t.dbf"));
    EXPECT_EQ(dbf.filePath(), dir.file("sub/"));
    EXPECT_EQ(dbf.filePathFull(), dir.file("sub/"));
    EXPECT_EQ(dbf.tableName(), "t.dbf");

    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    DbfTable relative;
    relative.setFilePath("sub");
    relative.setTableName("t.dbf");
    EXPECT_EQ(relative.filePath(), "sub/");
    EXPECT_EQ(relative.filePathFull(), std::filesystem::current_path().string() + "/sub/");
    EXPECT_NO_THROW(relative.open());
    DbfTable unnamedPath;
    EXPECT_EQ(unnamedPath.filePathFull(), std::filesystem::current_path().string() + "/");
    std::filesystem::current_path(previous);
}

TEST(Dataset, TableLevelAcceptsOnlyKnownLevelsAndFollowsTheTable) {
    DbfTable dbf;
    EXPECT_EQ(dbf.tableLevel(), 4);
    dbf.setTableLevel(5);
    EXPECT_EQ(dbf.tableLevel(), 4);
    dbf.setTableLevel(7);
    EXPECT_EQ(dbf.tableLevel(), 7);
    TempDir dir;
    DbfBuilder(0x03).field("A", 'C', 1).write(dir.file("t.dbf"));
    dbf.setTableName(dir.file("t.dbf"));
    dbf.open();
    EXPECT_EQ(dbf.tableLevel(), 3);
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
    DbfTable dbf;
    dbf.setTableName(dir.file("t.dbf"));
    dbf.open();
    EXPECT_EQ(dbf.asString(0), "  ab");
    EXPECT_EQ(dbf.asInteger(1), -7);
    EXPECT_EQ(dbf.asLargeInt(2), 987654321012LL);
    EXPECT_DOUBLE_EQ(dbf.asFloat(3), 12.5);
    EXPECT_EQ(dbf.asString(3), "12.5");
    EXPECT_TRUE(dbf.asBoolean(4));
    EXPECT_EQ(dbf.asString(4), "True");
    EXPECT_DOUBLE_EQ(dbf.asDateTime(5), encodeDate(2024, 2, 29));
    EXPECT_EQ(dbf.asString(5), "2024-02-29");
    EXPECT_EQ(dbf.asVariant(0), DbfVariant(std::string("  ab")));
    EXPECT_EQ(dbf.asVariant(1), DbfVariant(std::int32_t{-7}));
    EXPECT_EQ(dbf.asVariant(2), DbfVariant(std::int64_t{987654321012LL}));
    EXPECT_EQ(dbf.asVariant(5), DbfVariant(DbfDateTime{encodeDate(2024, 2, 29)}));
    EXPECT_THROW(dbf.asBoolean(5), DatabaseError);

    dbf.next();
    for (int f = 0; f < dbf.fieldCount(); ++f) {
        EXPECT_TRUE(dbf.isNull(f)) << f;
        EXPECT_EQ(dbf.asVariant(f), DbfVariant(std::monostate{})) << f;
        EXPECT_EQ(dbf.asString(f), "") << f;
    }
    EXPECT_EQ(dbf.asInteger(1), 0);
    EXPECT_DOUBLE_EQ(dbf.asFloat(3), 0.0);
    EXPECT_THROW(dbf.asString(6), DatabaseError);
}

// What a survey of widths reads off the record instead of the values: the digits the number
// fields are read from and the length of unconverted text, for those fields only.
TEST(Dataset, StoredDigitsAndTextLengthOfTheCurrentRecord) {
    TempDir dir;
    DbfBuilder(0x03)
        .field("NAME", 'C', 8)
        .field("QTY", 'N', 6)
        .field("PRICE", 'F', 9, 2)
        .field("DAY", 'D', 8)
        .record({std::string(" ab\0cd", 6), "  -7  ", " .50", "20240229"})
        .record({"", "", "", ""})
        .write(dir.file("t.dbf"));
    DbfTable dbf;
    dbf.setTableName(dir.file("t.dbf"));
    dbf.open();
    EXPECT_EQ(dbf.storedTextLength(0), std::optional<std::size_t>(3));  // up to the NUL
    EXPECT_EQ(dbf.storedDigits(1), std::optional<std::string_view>("-7"));
    EXPECT_EQ(dbf.storedDigits(2), std::optional<std::string_view>(".50"));
    for (const int f : {0, 3}) EXPECT_EQ(dbf.storedDigits(f), std::nullopt) << f;
    for (const int f : {1, 2, 3}) EXPECT_EQ(dbf.storedTextLength(f), std::nullopt) << f;
    dbf.next();
    EXPECT_EQ(dbf.storedTextLength(0), std::optional<std::size_t>(0));
    EXPECT_EQ(dbf.storedDigits(1), std::optional<std::string_view>(""));
    dbf.next();
    EXPECT_EQ(dbf.storedDigits(1), std::nullopt);  // no current record

    // Text the reader converts may change its length on the way: it is not read off the record.
    dbf.close();
    dbf.onTranslate = [](DbfTable&, std::string_view source, std::string& dest, bool) {
        dest.assign(source);
        return -1;
    };
    dbf.open();
    EXPECT_EQ(dbf.storedTextLength(0), std::nullopt);
    EXPECT_EQ(dbf.storedDigits(1), std::optional<std::string_view>("-7"));
}

TEST(Dataset, CurrencyAndBytesFieldsOfFoxProTables) {
    TempDir dir;
    DbfBuilder(0x30)
        .field("PRICE", 'Y', 8)
        .field(FieldSpec{"NOTE", 'C', 3, 0, 0x02})
        .field(FieldSpec{"_NullFlags", '0', 1, 0, 0x05})
        .record({le64(12345), "abc", "\x01"})
        .write(dir.file("t.dbf"));
    DbfTable dbf;
    dbf.setTableName(dir.file("t.dbf"));
    dbf.open();
    EXPECT_EQ(dbf.asVariant(0), DbfVariant(DbfCurrency{12345}));
    EXPECT_DOUBLE_EQ(dbf.asFloat(0), 1.2345);
    EXPECT_TRUE(dbf.isNull(1));
    EXPECT_EQ(dbf.asString(1), "abc");  // decoding reads the bytes whatever the flag says
    EXPECT_EQ(dbf.asVariant(2), DbfVariant(std::string(1, '\0')));
}

TEST(Dataset, NamesCannotChangeWhileOpenAndClosingForgetsTheIndexes) {
    TempDir dir;
    DbfBuilder(0x8B).languageId(0x57).productionIndex().field("A", 'C', 1).write(dir.file("t.dbf"));
    MdxBuilder().tag({"A", "A"}).write(dir.file("t.mdx"));
    DbfTable dbf;
    dbf.setTableName(dir.file("t.dbf"));
    dbf.open();
    EXPECT_EQ(dbf.indexes().size(), 1u);
    EXPECT_THROW(dbf.setTableName("other.dbf"), DatabaseError);
    dbf.close();
    EXPECT_TRUE(dbf.indexes().empty());
    EXPECT_FALSE(dbf.active());
    EXPECT_EQ(dbf.fieldCount(), 0);
}

TEST(Dataset, OpenErrorsCarryTheReadersMessages) {
    TempDir dir;
    DbfTable dbf;
    dbf.setTableName(dir.file("none.dbf"));
    try {
        dbf.open();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), ("Open: file not found: \"" + dir.file("none.dbf") + "\".").c_str());
    }
    writeFile(dir.file("bad.dbf"), std::string(40, '\x07'));
    dbf.setTableName(dir.file("bad.dbf"));
    EXPECT_THROW(dbf.open(), DbfError);
    EXPECT_FALSE(dbf.active());
}

}  // namespace
}  // namespace korvane::test
