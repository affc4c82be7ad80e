#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "dbase/dbf_memo.h"
#include "dbase/dbf_table.h"
#include "dbase/dbf_table_file.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

struct VersionCase {
    std::uint8_t versionByte;
    std::uint8_t languageId;
    TableVersion expected;  // TableVersion::None: rejected
};

class TableVersionDetection : public ::testing::TestWithParam<VersionCase> {};

TEST_P(TableVersionDetection, DecidesFromVersionAndLanguageByte) {
    const VersionCase c = GetParam();
    TempDir dir;
    DbfBuilder builder(c.versionByte);
    builder.languageId(c.languageId).field("NAME", 'C', 5).record({"abc"});
    builder.write(dir.file("t.dbf"));
    DbfTableFile file;
    file.setFileName(dir.file("t.dbf"));
    if (c.expected == TableVersion::None) {
        try {
            file.open();
            FAIL() << "accepted";
        } catch (const DbfError& e) {
            EXPECT_STREQ(e.what(), "Invalid DBF file.");
            EXPECT_STREQ(e.className(), "EDbfError");
        }
        return;
    }
    file.open();
    EXPECT_EQ(file.dbfVersion(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableVersionDetection,
    ::testing::Values(VersionCase{0x03, 0x00, TableVersion::DBase3}, VersionCase{0x83, 0x00, TableVersion::DBase3},
                      VersionCase{0x03, 0x57, TableVersion::DBase4}, VersionCase{0x8B, 0x57, TableVersion::DBase4},
                      VersionCase{0x04, 0x00, TableVersion::DBase7}, VersionCase{0x8C, 0x00, TableVersion::DBase7},
                      VersionCase{0x02, 0x00, TableVersion::FoxPro}, VersionCase{0x05, 0x00, TableVersion::FoxPro},
                      VersionCase{0xF5, 0x00, TableVersion::FoxPro}, VersionCase{0xE5, 0x00, TableVersion::FoxPro},
                      VersionCase{0x30, 0x03, TableVersion::FoxPro}, VersionCase{0x31, 0x03, TableVersion::FoxPro},
                      VersionCase{0x07, 0x00, TableVersion::None}, VersionCase{0x00, 0x00, TableVersion::None},
                      VersionCase{0x06, 0x00, TableVersion::None}, VersionCase{0x01, 0x00, TableVersion::None}));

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
        DbfTableFile file;
        file.setFileName(dir.file("t.dbf"));
        EXPECT_NO_THROW(file.open());
        EXPECT_TRUE(file.openCancelled());

        DbfTable dbf;
        dbf.setTableName(dir.file("t.dbf"));
        EXPECT_THROW(dbf.open(), SilentAbort);
        EXPECT_FALSE(dbf.active());
    }
}

TEST(TableHeader, FileLengthDecidesTheRecordCount) {
    TempDir dir;
    DbfBuilder builder;
    builder.field("A", 'C', 2).storedRecordCount(10);
    for (int i = 0; i < 12; ++i) builder.record({"x"});
    builder.write(dir.file("t.dbf"));
    DbfTableFile file;
    file.setFileName(dir.file("t.dbf"));
    file.open();
    EXPECT_EQ(file.storedRecordCount(), 10);
    EXPECT_EQ(file.countRecords(), 12);
}

TEST(FieldDescriptors, OffsetsFollowStoredLengthsWhileSizesAreAdjusted) {
    TempDir dir;
    DbfBuilder builder(0x30);
    builder.field("LONGTEXT", 'C', 300).field("AMOUNT", 'N', 25, 2).field("TAIL", 'C', 1);
    builder.record({"x", "1", "z"}).write(dir.file("t.dbf"));
    DbfTableFile file;
    file.setFileName(dir.file("t.dbf"));
    file.open();
    const DbfFieldDefs& defs = file.fieldDefs();
    ASSERT_EQ(defs.count(), 3);
    EXPECT_EQ(defs[0].size, 300);
    EXPECT_EQ(defs[0].precision, 0);
    EXPECT_EQ(defs[1].recordOffset, 301);
    EXPECT_EQ(defs[1].size, 25);
    EXPECT_EQ(defs[2].recordOffset, 326);
    EXPECT_EQ(file.recordLength(), 327);
}

struct TypeCase {
    std::uint8_t version;
    char letter;
    int length, decimals;
    FieldType type;
    int size, precision;
};

class FieldTypeLetters : public ::testing::TestWithParam<TypeCase> {};

TEST_P(FieldTypeLetters, GiveFieldTypeSizeAndPrecision) {
    const TypeCase c = GetParam();
    TempDir dir;
    DbfBuilder(c.version).field("F", c.letter, c.length, c.decimals).write(dir.file("t.dbf"));
    DbfTableFile file;
    file.setFileName(dir.file("t.dbf"));
    file.open();
    const DbfFieldDef& def = file.fieldDefs()[0];
    EXPECT_EQ(def.fieldType, c.type);
    EXPECT_EQ(def.size, c.size);
    EXPECT_EQ(def.precision, c.precision);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldTypeLetters,
    ::testing::Values(TypeCase{0x03, 'N', 3, 2, FieldType::Float, 3, 1}, TypeCase{0x03, 'N', 4, 0, FieldType::Smallint, 4, 0},
                      TypeCase{0x03, 'N', 9, 0, FieldType::Integer, 9, 0}, TypeCase{0x03, 'N', 10, 0, FieldType::Largeint, 10, 0},
                      TypeCase{0x03, 'n', 5, 0, FieldType::Integer, 5, 0}, TypeCase{0x03, 'F', 12, 3, FieldType::Float, 12, 3},
                      TypeCase{0x03, 'C', 200, 0, FieldType::String, 200, 0}, TypeCase{0x03, 'D', 10, 0, FieldType::Date, 8, 0},
                      TypeCase{0x03, 'L', 3, 0, FieldType::Boolean, 1, 0}, TypeCase{0x03, 'M', 4, 0, FieldType::Memo, 10, 0},
                      TypeCase{0x30, 'M', 4, 0, FieldType::Memo, 4, 0}, TypeCase{0x30, 'M', 10, 0, FieldType::Memo, 10, 0},
                      TypeCase{0x30, 'G', 7, 0, FieldType::DBaseOle, 4, 0}, TypeCase{0x30, 'B', 8, 2, FieldType::Float, 8, 2},
                      TypeCase{0x8B, 'B', 10, 0, FieldType::Blob, 10, 0}, TypeCase{0x30, 'T', 8, 0, FieldType::DateTime, 8, 0},
                      TypeCase{0x30, 'Y', 8, 0, FieldType::BCD, 8, 4}, TypeCase{0x30, 'I', 4, 0, FieldType::Integer, 4, 0},
                      TypeCase{0x04, '+', 4, 0, FieldType::AutoInc, 4, 0}, TypeCase{0x04, 'O', 8, 0, FieldType::Float, 8, 0},
                      TypeCase{0x04, '@', 8, 0, FieldType::DateTime, 8, 0}, TypeCase{0x30, '0', 2, 0, FieldType::Bytes, 2, 0},
                      TypeCase{0x03, static_cast<char>(0x91), 6, 1, FieldType::String, 6, 1}));

TEST(FieldDescriptors, UnknownLetterEmptyNameOrAutoIncBelowLevel7RejectTheTable) {
    const FieldSpec bad[] = {{"PLUS", '+', 4}, {"", 'C', 4}, {"WHAT", 'Q', 4}};
    for (const FieldSpec& spec : bad) {
        TempDir dir;
        DbfBuilder(0x8B).languageId(0x57).field(spec).write(dir.file("t.dbf"));
        DbfTableFile file;
        file.setFileName(dir.file("t.dbf"));
        EXPECT_THROW(file.open(), DbfError) << spec.name;
    }
}

TEST(FieldDescriptors, HeaderWithoutAnyDescriptorIsAnInvalidFieldCount) {
    TempDir dir;
    DbfBuilder builder;
    builder.headerLength(33).recordLength(1);
    builder.write(dir.file("t.dbf"));
    DbfTableFile file;
    file.setFileName(dir.file("t.dbf"));
    try {
        file.open();
        FAIL() << "accepted";
    } catch (const DbfError& e) {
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
    DbfTableFile file;
    file.setFileName(dir.file("t.dbf"));
    file.open();
    ASSERT_EQ(file.fieldDefs().count(), 2);
    EXPECT_TRUE(file.fieldDefs()[0].required);
    EXPECT_TRUE(file.fieldDefs()[1].hasDefault);
    EXPECT_EQ(file.fieldDefs()[1].values[0], '7');
    EXPECT_FALSE(file.fieldDefs()[1].hasMin);
    EXPECT_EQ(file.countRecords(), 1);
}

TEST(FieldDescriptors, FoxProNullableFieldsGetNullPositionsInOrder) {
    TempDir dir;
    DbfBuilder(0x30)
        .field(FieldSpec{"A", 'C', 3, 0, 0x02})
        .field(FieldSpec{"B", 'I', 4, 0, 0x00})
        .field(FieldSpec{"C", 'N', 5, 0, 0x02})
        .field(FieldSpec{"_NullFlags", '0', 1, 0, 0x07})
        .write(dir.file("t.dbf"));
    DbfTableFile file;
    file.setFileName(dir.file("t.dbf"));
    file.open();
    EXPECT_EQ(file.fieldDefs()[0].nullPosition, 0);
    EXPECT_EQ(file.fieldDefs()[1].nullPosition, -1);
    EXPECT_EQ(file.fieldDefs()[2].nullPosition, 1);
    EXPECT_EQ(file.fieldDefs()[3].nullPosition, -1);
    ASSERT_NE(file.nullFlagsField(), nullptr);
    EXPECT_EQ(file.nullFlagsField()->fieldName, "_NULLFLAGS");
}

// A memo file that is missing, or that exists but cannot be opened, leaves the records to be
// read: memos read as empty, and once a record named a memo in it the table tells which file
// and why.
TEST(Companions, AMemoFileThatCannotBeReadIsToldOnceAValueNeedsIt) {
    const struct {
        const char* what;
        bool present;
        const char* reason;
    } cases[] = {
        {"missing", false, "No such file or directory"},
        {"without permission", true, "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.present && ::geteuid() == 0) continue;  // permissions do not bind root
        TempDir dir;
        DbfBuilder(0x83).field("NAME", 'C', 3).field("NOTE", 'M', 10)
            .record({"abc", ""}).record({"def", "         1"}).write(dir.file("t.dbf"));
        if (c.present) {
            MemoBuilder::dbase(512).block(1, "memo\x1A\x1A").write(dir.file("t.dbt"));
            ::chmod(dir.file("t.dbt").c_str(), 0);
        }
        DbfTable dbf;
        dbf.setTableName(dir.file("t.dbf"));
        ASSERT_NO_THROW(dbf.open());
        EXPECT_EQ(dbf.asString(1), "");
        EXPECT_FALSE(dbf.lostMemoFile()) << "a blank memo needs no file";
        dbf.next();
        EXPECT_EQ(dbf.asString(1), "");
        const std::optional<UnreadableFile> lost = dbf.lostMemoFile();
        ASSERT_TRUE(lost);
        EXPECT_EQ(lost->path, dir.file("t.dbt"));
        EXPECT_EQ(lost->reason, c.reason);
        EXPECT_EQ(lost->message, "Cannot open file \"" + dir.file("t.dbt") + "\". " + c.reason);
    }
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
        DbfTable dbf;
        dbf.setTableName(dir.file("t.dbf"));
        ASSERT_NO_THROW(dbf.open());
        EXPECT_EQ(dbf.memoFileName(), dir.file(c.memoName));
        if (c.letter == 'M') {
            EXPECT_EQ(dbf.createBlobStream(1)->size(), 0);
        }
        EXPECT_EQ(dbf.asString(0), "abc");
    }
}

TEST(Companions, AreFoundWhateverTheCaseOfTheirNames) {
    TempDir dir;
    DbfBuilder(0x83).field("NOTE", 'M', 10).record({"         1"}).write(dir.file("ORDERS.DBF"));
    MemoBuilder::dbase(512).block(1, "hello\x1A\x1A").write(dir.file("ORDERS.DBT"));
    DbfTable dbf;
    dbf.setTableName(dir.file("ORDERS.DBF"));
    dbf.open();
    EXPECT_EQ(dbf.memoFileName(), dir.file("ORDERS.DBT"));
    EXPECT_EQ(dbf.createBlobStream(0)->data(), "hello");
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
    DbfTable dbf;
    dbf.setTableName(dir.file("t.dbf"));
    dbf.open();
    ASSERT_FALSE(dbf.eof());
    EXPECT_EQ(dbf.asString(0), "abc");
    EXPECT_TRUE(dbf.isNull(1));
    EXPECT_EQ(dbf.asString(1), "");
}

}  // namespace
}  // namespace korvane::test
