#include <gtest/gtest.h>

#include "dbase/dbf_table.h"
#include "dbase/dbf_table_file.h"
#include "dbase/dbf_memo.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

struct VersionCase {
    std::uint8_t versionByte;
    std::uint8_t languageId;
    TableVersion expected;  // verNone: rejected
};

class TableVersionDetection : public ::testing::TestWithParam<VersionCase> {};

TEST_P(TableVersionDetection, DecidesFromVersionAndLanguageByte) {
    const VersionCase c = GetParam();
    TempDir dir;
    DbfBuilder builder(c.versionByte);
    builder.languageId(c.languageId).field("NAME", 'C', 5).record({"abc"});
    builder.write(dir.file("t.dbf"));
    TDbfFile file;
    file.SetFileName(dir.file("t.dbf"));
    if (c.expected == verNone) {
        try {
            file.Open();
            FAIL() << "accepted";
        } catch (const EDbfError& e) {
            EXPECT_STREQ(e.what(), "Invalid DBF file.");
            EXPECT_STREQ(e.className(), "EDbfError");
        }
        return;
    }
    file.Open();
    EXPECT_EQ(file.DbfVersion(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableVersionDetection,
    ::testing::Values(VersionCase{0x03, 0x00, verDBase3}, VersionCase{0x83, 0x00, verDBase3},
                      VersionCase{0x03, 0x57, verDBase4}, VersionCase{0x8B, 0x57, verDBase4},
                      VersionCase{0x04, 0x00, verDBase7}, VersionCase{0x8C, 0x00, verDBase7},
                      VersionCase{0x02, 0x00, verFoxPro}, VersionCase{0x05, 0x00, verFoxPro},
                      VersionCase{0xF5, 0x00, verFoxPro}, VersionCase{0xE5, 0x00, verFoxPro},
                      VersionCase{0x30, 0x03, verFoxPro}, VersionCase{0x31, 0x03, verFoxPro},
                      VersionCase{0x07, 0x00, verNone}, VersionCase{0x00, 0x00, verNone},
                      VersionCase{0x06, 0x00, verNone}, VersionCase{0x01, 0x00, verNone}));

TEST(TableHeader, ZeroHeaderOrRecordLengthCancelsTheOpenSilently) {
    for (bool zeroHeader : {true, false}) {
        TempDir dir;
        DbfBuilder builder;
        builder.field("A", 'C', 3).record({"x"});
        if (zeroHeader) {
            builder.headerLength(0);
        } else {
            builder.recordLength(0);
        }
        builder.write(dir.file("t.dbf"));
        TDbfFile file;
        file.SetFileName(dir.file("t.dbf"));
        EXPECT_NO_THROW(file.Open());
        EXPECT_TRUE(file.OpenCancelled());

        TDbf dbf;
        dbf.SetTableName(dir.file("t.dbf"));
        EXPECT_THROW(dbf.Open(), EAbort);
        EXPECT_FALSE(dbf.Active());
    }
}

TEST(TableHeader, FileLengthDecidesTheRecordCount) {
    TempDir dir;
    DbfBuilder builder;
    builder.field("A", 'C', 2).storedRecordCount(10);
    for (int i = 0; i < 12; ++i) builder.record({"x"});
    builder.write(dir.file("t.dbf"));
    TDbfFile file;
    file.SetFileName(dir.file("t.dbf"));
    file.Open();
    EXPECT_EQ(file.StoredRecordCount(), 10);
    EXPECT_EQ(file.CountRecords(), 12);
}

TEST(FieldDescriptors, OffsetsFollowStoredLengthsWhileSizesAreAdjusted) {
    TempDir dir;
    DbfBuilder builder(0x30);
    builder.field("LONGTEXT", 'C', 300).field("AMOUNT", 'N', 25, 2).field("TAIL", 'C', 1);
    builder.record({"x", "1", "z"}).write(dir.file("t.dbf"));
    TDbfFile file;
    file.SetFileName(dir.file("t.dbf"));
    file.Open();
    const TDbfFieldDefs& defs = file.FieldDefs();
    ASSERT_EQ(defs.Count(), 3);
    EXPECT_EQ(defs[0].Size, 300);
    EXPECT_EQ(defs[0].Precision, 0);
    EXPECT_EQ(defs[1].RecordOffset, 301);
    EXPECT_EQ(defs[1].Size, 20);
    EXPECT_EQ(defs[2].RecordOffset, 326);
    EXPECT_EQ(file.RecordLength(), 327);
}

struct TypeCase {
    std::uint8_t version;
    char letter;
    int length, decimals;
    TFieldType type;
    int size, precision;
};

class FieldTypeLetters : public ::testing::TestWithParam<TypeCase> {};

TEST_P(FieldTypeLetters, GiveFieldTypeSizeAndPrecision) {
    const TypeCase c = GetParam();
    TempDir dir;
    DbfBuilder(c.version).field("F", c.letter, c.length, c.decimals).write(dir.file("t.dbf"));
    TDbfFile file;
    file.SetFileName(dir.file("t.dbf"));
    file.Open();
    const TDbfFieldDef& def = file.FieldDefs()[0];
    EXPECT_EQ(def.FieldType, c.type);
    EXPECT_EQ(def.Size, c.size);
    EXPECT_EQ(def.Precision, c.precision);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldTypeLetters,
    ::testing::Values(TypeCase{0x03, 'N', 3, 2, ftFloat, 3, 1}, TypeCase{0x03, 'N', 4, 0, ftSmallint, 4, 0},
                      TypeCase{0x03, 'N', 9, 0, ftInteger, 9, 0}, TypeCase{0x03, 'N', 10, 0, ftLargeint, 10, 0},
                      TypeCase{0x03, 'n', 5, 0, ftInteger, 5, 0}, TypeCase{0x03, 'F', 12, 3, ftFloat, 12, 3},
                      TypeCase{0x03, 'C', 200, 0, ftString, 200, 0}, TypeCase{0x03, 'D', 10, 0, ftDate, 8, 0},
                      TypeCase{0x03, 'L', 3, 0, ftBoolean, 1, 0}, TypeCase{0x03, 'M', 4, 0, ftMemo, 10, 0},
                      TypeCase{0x30, 'M', 4, 0, ftMemo, 4, 0}, TypeCase{0x30, 'M', 10, 0, ftMemo, 10, 0},
                      TypeCase{0x30, 'G', 7, 0, ftDBaseOle, 4, 0}, TypeCase{0x30, 'B', 8, 2, ftFloat, 8, 2},
                      TypeCase{0x8B, 'B', 10, 0, ftBlob, 10, 0}, TypeCase{0x30, 'T', 8, 0, ftDateTime, 8, 0},
                      TypeCase{0x30, 'Y', 8, 0, ftBCD, 8, 4}, TypeCase{0x30, 'I', 4, 0, ftInteger, 4, 0},
                      TypeCase{0x04, '+', 4, 0, ftAutoInc, 4, 0}, TypeCase{0x04, 'O', 8, 0, ftFloat, 8, 0},
                      TypeCase{0x04, '@', 8, 0, ftDateTime, 8, 0}, TypeCase{0x30, '0', 2, 0, ftBytes, 2, 0},
                      TypeCase{0x03, static_cast<char>(0x91), 6, 1, ftString, 6, 1}));

TEST(FieldDescriptors, UnknownLetterEmptyNameOrAutoIncBelowLevel7RejectTheTable) {
    const FieldSpec bad[] = {{"PLUS", '+', 4}, {"", 'C', 4}, {"WHAT", 'Q', 4}};
    for (const FieldSpec& spec : bad) {
        TempDir dir;
        DbfBuilder(0x8B).languageId(0x57).field(spec).write(dir.file("t.dbf"));
        TDbfFile file;
        file.SetFileName(dir.file("t.dbf"));
        EXPECT_THROW(file.Open(), EDbfError) << spec.name;
    }
}

TEST(FieldDescriptors, HeaderWithoutAnyDescriptorIsAnInvalidFieldCount) {
    TempDir dir;
    DbfBuilder builder;
    builder.headerLength(33).recordLength(1);
    builder.write(dir.file("t.dbf"));
    TDbfFile file;
    file.SetFileName(dir.file("t.dbf"));
    try {
        file.Open();
        FAIL() << "accepted";
    } catch (const EDbfError& e) {
        EXPECT_STREQ(e.what(), "Invalid field count: 0 (must be between 1 and 4095).");
    }
}

TEST(FieldDescriptors, LoopStopsAtTerminatorAndReadsLevel7Properties) {
    // Property block right after the terminator: one entry count at 0, entries start at 16.
    // Entry 0: field 1 required; entry 1: field 2 default "7" from data at offset 46.
    std::string props(16, '\0');
    props[0] = 2;
    props[2] = 16;
    std::string required(15, '\0');
    required[2] = 1;
    required[4] = 1;
    std::string defaultValue(15, '\0');
    defaultValue[2] = 2;
    defaultValue[4] = 4;
    defaultValue[11] = 46;
    defaultValue[13] = 1;
    props += required + defaultValue + "7";
    props += std::string(200, '\0');  // room the header length promises for more descriptors

    TempDir dir;
    DbfBuilder(0x04).languageName("DBWINUS0").field("NAME", 'C', 5).field("QTY", 'N', 3).afterTerminator(props)
        .record({"ab", "  7"}).write(dir.file("t.dbf"));
    TDbfFile file;
    file.SetFileName(dir.file("t.dbf"));
    file.Open();
    ASSERT_EQ(file.FieldDefs().Count(), 2);
    EXPECT_TRUE(file.FieldDefs()[0].Required);
    EXPECT_TRUE(file.FieldDefs()[1].HasDefault);
    EXPECT_EQ(file.FieldDefs()[1].Values[0], '7');
    EXPECT_FALSE(file.FieldDefs()[1].HasMin);
    EXPECT_EQ(file.CountRecords(), 1);
}

TEST(FieldDescriptors, FoxProNullableFieldsGetNullPositionsInOrder) {
    TempDir dir;
    DbfBuilder(0x30)
        .field(FieldSpec{"A", 'C', 3, 0, 0x02})
        .field(FieldSpec{"B", 'I', 4, 0, 0x00})
        .field(FieldSpec{"C", 'N', 5, 0, 0x02})
        .field(FieldSpec{"_NullFlags", '0', 1, 0, 0x07})
        .write(dir.file("t.dbf"));
    TDbfFile file;
    file.SetFileName(dir.file("t.dbf"));
    file.Open();
    EXPECT_EQ(file.FieldDefs()[0].NullPosition, 0);
    EXPECT_EQ(file.FieldDefs()[1].NullPosition, -1);
    EXPECT_EQ(file.FieldDefs()[2].NullPosition, 1);
    EXPECT_EQ(file.FieldDefs()[3].NullPosition, -1);
    ASSERT_NE(file.NullFlagsField(), nullptr);
    EXPECT_EQ(file.NullFlagsField()->FieldName, "_NULLFLAGS");
}

TEST(Companions, MissingMemoFileGivesEmptyMemosAndKeepsItsName) {
    struct Case {
        std::uint8_t version;
        char letter;
        const char* memoName;
    };
    for (const Case c : {Case{0x83, 'M', "t.dbt"}, Case{0xF5, 'B', "t.fpt"}}) {
        TempDir dir;
        DbfBuilder(c.version).field("NAME", 'C', 3).field("NOTE", c.letter, c.letter == 'M' ? 10 : 8)
            .record({"abc", "         1"}).write(dir.file("t.dbf"));
        TDbf dbf;
        dbf.SetTableName(dir.file("t.dbf"));
        ASSERT_NO_THROW(dbf.Open());
        EXPECT_EQ(dbf.MemoFileName(), dir.file(c.memoName));
        if (c.letter == 'M') {
            EXPECT_EQ(dbf.CreateBlobStream(1)->Size(), 0);
        }
        EXPECT_EQ(dbf.AsString(0), "abc");
    }
}

TEST(Companions, AreFoundWhateverTheCaseOfTheirNames) {
    TempDir dir;
    DbfBuilder(0x83).field("NOTE", 'M', 10).record({"         1"}).write(dir.file("ORDERS.DBF"));
    MemoBuilder::dbase(512).block(1, "hello\x1A\x1A").write(dir.file("ORDERS.DBT"));
    TDbf dbf;
    dbf.SetTableName(dir.file("ORDERS.DBF"));
    dbf.Open();
    EXPECT_EQ(dbf.MemoFileName(), dir.file("ORDERS.DBT"));
    EXPECT_EQ(dbf.CreateBlobStream(0)->Data(), "hello");
}

TEST(FieldDescriptors, FieldThatDoesNotFitTheRecordReadsAsEmpty) {
    TempDir dir;
    DbfBuilder builder;
    builder.field("A", 'C', 3).field("B", 'C', 10).recordLength(6);
    builder.write(dir.file("t.dbf"));
    // One record of the stored length 6: deletion byte, A, and 2 bytes of B.
    std::string bytes = readFile(dir.file("t.dbf"));
    bytes.pop_back();
    bytes += " abcde\x1A";
    writeFile(dir.file("t.dbf"), bytes);
    TDbf dbf;
    dbf.SetTableName(dir.file("t.dbf"));
    dbf.Open();
    ASSERT_FALSE(dbf.Eof());
    EXPECT_EQ(dbf.AsString(0), "abc");
    EXPECT_TRUE(dbf.IsNull(1));
    EXPECT_EQ(dbf.AsString(1), "");
}

}  // namespace
}  // namespace korvane::test
