#include <gtest/gtest.h>

#include <functional>

#include "paradox/paradox_table.h"
#include "paradox/paradox_test_support.h"
#include "support/paradox_table_builder.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

// The valid starting point for the header tests. Its one field makes the record size 10.
ParadoxTableBuilder oneFieldTable() {
    ParadoxTableBuilder b;
    b.field(kAlpha, 10, "Name");
    return b;
}

struct HeaderCase {
    // Also becomes the name of the test, so it must stay unique after other characters are turned
    // into underscores.
    const char* what;
    std::function<void(ParadoxTableBuilder&)> change;
    std::string expected;  // "" = accepted; "$PATH" stands for the table path
};

class TabrixHeaderChecks : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(TabrixHeaderChecks, OpeningGivesTheExactMessage) {
    TempDir dir;
    ParadoxTableBuilder b = oneFieldTable();
    // Changes one value of a valid table, so the message can only come from that value.
    GetParam().change(b);
    const std::string path = b.write(dir.file("t.db"));
    ParadoxTable table(path);
    std::string expected = GetParam().expected;
    // The temporary path is known only at run time, so it replaces the 5 characters of "$PATH"
    // here.
    if (const auto at = expected.find("$PATH"); at != std::string::npos) expected.replace(at, 5, path);
    if (expected.empty()) {
        // dbStream() opens the file and runs the header checks; the constructor did neither.
        EXPECT_NO_THROW(table.dbStream());
    } else {
        EXPECT_EQ(tabrixMessageOf([&] { table.dbStream(); }), expected);
    }
}

const char* const kManual = "make sure this is a valid Paradox table (.db) file, or try supplying manual parameters.";

// The cases sit on both sides of the limits. A header needs at least 1024 bytes. The page byte
// counts units of 1024, so 32 gives 32768 and is accepted, while 33 gives 33792 and is refused.
// Versions 2 and 13 lie just outside the range 3 to 12.
INSTANTIATE_TEST_SUITE_P(
    Header, TabrixHeaderChecks,
    ::testing::Values(
        HeaderCase{"null record size", [](auto& b) { b.recordSize(0); },
                   std::string("Null record size; ") + kManual},
        HeaderCase{"header 1023", [](auto& b) { b.headerSize(1023); },
                   std::string("Bad header size (1023 bytes); ") + kManual},
        HeaderCase{"header 1024", [](auto& b) { b.headerSize(1024); }, ""},
        HeaderCase{"file type 1", [](auto& b) { b.fileType(1); },
                   "Bad file identifier (0x01); make sure '$PATH' is a valid Paradox table (.db) file, or try "
                   "supplying manual parameters."},
        HeaderCase{"file type 0", [](auto& b) { b.fileType(0); }, ""},
        HeaderCase{"file type 0xAB", [](auto& b) { b.fileType(0xAB); },
                   "Bad file identifier (0xAB); make sure '$PATH' is a valid Paradox table (.db) file, or try "
                   "supplying manual parameters."},
        HeaderCase{"page 32", [](auto& b) { b.pageSizeByte(32); }, ""},
        HeaderCase{"page 33", [](auto& b) { b.pageSizeByte(33); },
                   "Bad page size (33792 bytes); try supplying manual parameters."},
        HeaderCase{"page 0", [](auto& b) { b.pageSizeByte(0); },
                   "Bad page size (0 bytes); try supplying manual parameters."},
        HeaderCase{"page 64", [](auto& b) { b.pageSizeByte(64); },
                   "Bad page size (65536 bytes); try supplying manual parameters."},
        HeaderCase{"version 2", [](auto& b) { b.fileVersion(2); },
                   std::string("Bad table version (0x02); ") + kManual},
        HeaderCase{"version 13", [](auto& b) { b.fileVersion(13); },
                   std::string("Bad table version (0x0D); ") + kManual}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "header 1023" becomes
        // "header_1023".
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(TabrixHeader, VersionByteGivesTableLevelAndFieldTablePlace) {
    // Pairs of version byte and table level: 3 is level 1, 4 is level 2, 5 to 9 are level 3, 10
    // and 11 are level 4, and 12 is level 5.
    const std::pair<std::uint8_t, std::uint8_t> versions[] = {{3, 1}, {4, 2},  {5, 3},  {6, 3},  {7, 3},
                                                              {8, 3}, {9, 3}, {10, 4}, {11, 4}, {12, 5}};
    TempDir dir;
    for (const auto& [version, level] : versions) {
        SCOPED_TRACE(static_cast<int>(version));
        ParadoxTableBuilder b;
        b.fileVersion(version).field(kAlpha, 5, "First").field(kShort, 2, "Second");
        ParadoxTable table(b.write(dir.file("v.db")));
        EXPECT_EQ(table.tableLevel(), level);
        // Names are found after the table name of 79 or (level 5) 261 bytes.
        ASSERT_EQ(table.fieldDefs().count(), 2);
        // The names double as a check of the level, since a wrong level would look for them in the
        // wrong place.
        EXPECT_EQ(table.fieldDefs().items(0).name(), "First");
        EXPECT_EQ(table.fieldDefs().items(1).name(), "Second");
        EXPECT_EQ(table.fieldDefs().items(1).dataType(), FieldType::Smallint);
    }
}

TEST(TabrixHeader, ParametersAndProtectionWordsComeFromTheHeader) {
    TempDir dir;
    ParadoxTableBuilder b;
    // The page byte 4 means 4 * 1024 = 4096 bytes, while the header size is given directly in
    // bytes.
    b.headerSize(4096).pageSizeByte(4).protection(0xFF00FF00u, 0x12345678u);
    b.field(kAlpha, 20, "A").field(kLong, 4, "B");
    ParadoxTable table(b.write(dir.file("p.db")));
    EXPECT_EQ(table.mode(), 32);
    // The sum of the field sizes, 20 + 4.
    EXPECT_EQ(table.recordSize(), 24);
    EXPECT_EQ(table.headerSize(), 4096);
    EXPECT_EQ(table.pageSize(), 4096);
    EXPECT_EQ(table.protectionWord1(), 0xFF00FF00u);
    EXPECT_EQ(table.protectionWord2(), 0x12345678u);
    // The indexes 0, 1 and 2 stand for record size, header size and page size. Other indexes give
    // 0 and no error.
    EXPECT_EQ(table.headerParam(0), 24);
    EXPECT_EQ(table.headerParam(1), 4096);
    EXPECT_EQ(table.headerParam(2), 4096);
    EXPECT_EQ(table.headerParam(3), 0);
    EXPECT_EQ(table.headerParam(-1), 0);
}

TEST(TabrixHeader, FailedCheckLeavesTheFileOpenAndTheValuesRead) {
    TempDir dir;
    ParadoxTableBuilder b = oneFieldTable();
    b.headerSize(1023);
    ParadoxTable table(b.write(dir.file("h.db")));
    EXPECT_THROW(table.dbStream(), ParadoxError);
    EXPECT_EQ(table.recordSize(), 10);
    // A value is stored before it is checked, so the getter returns the refused one and doesn't
    // raise the error again.
    EXPECT_EQ(table.headerSize(), 1023);  // the rejected value, no second check
    EXPECT_EQ(table.pageSize(), 0);       // never reached

    // The second table fails one step later. Its page size of 33 * 1024 is kept, but the table
    // level is never reached and stays 0.
    ParadoxTableBuilder bigPages = oneFieldTable();
    bigPages.pageSizeByte(33);
    ParadoxTable second(bigPages.write(dir.file("p.db")));
    EXPECT_THROW(second.dbStream(), ParadoxError);
    EXPECT_EQ(second.pageSize(), 33792);
    EXPECT_EQ(second.tableLevel(), 0);
}

TEST(TabrixHeader, PresetParametersAreTrustedAndNeverReplaced) {
    TempDir dir;
    ParadoxTableBuilder b = oneFieldTable();
    // None of these four values would pass the checks if the file's own were used.
    b.recordSize(0).headerSize(1000).pageSizeByte(40).fileVersion(99);
    ParadoxTable table(b.write(dir.file("m.db")));
    table.setRecordSize(10);
    table.setHeaderSize(2048);
    table.setPageSize(2048);
    // The level decides where the field definitions are looked for. It must fit the layout of the
    // file, or the name checked below would not be found.
    table.setTableLevel(4);
    EXPECT_NO_THROW(table.dbStream());
    EXPECT_EQ(table.recordSize(), 10);
    EXPECT_EQ(table.headerSize(), 2048);
    EXPECT_EQ(table.pageSize(), 2048);
    EXPECT_EQ(table.tableLevel(), 4);
    EXPECT_EQ(table.fieldDefs().items(0).name(), "Name");
}

TEST(TabrixHeader, FileTypeIsCheckedEvenWithPresetParameters) {
    TempDir dir;
    ParadoxTableBuilder b = oneFieldTable();
    b.fileType(7);
    ParadoxTable table(b.write(dir.file("f.db")));
    // All four parameters are preset, so the error can only come from the file type, which has no
    // preset.
    table.setRecordSize(10);
    table.setHeaderSize(2048);
    table.setPageSize(2048);
    table.setTableLevel(5);
    EXPECT_THROW(table.dbStream(), ParadoxError);
}

TEST(TabrixHeader, WithoutHeaderParamsNothingIsReadOrChecked) {
    TempDir dir;
    ParadoxTableBuilder b = oneFieldTable();
    b.recordSize(0).fileType(9);
    ParadoxTable table(b.write(dir.file("n.db")));
    // With the option off, neither the record size of 0 nor the file type 9 is noticed, and the
    // parameters keep their initial 0.
    table.setOption(ParadoxTableOption::ReadHeaderParams, false);
    EXPECT_EQ(table.recordSize(), 0);
    EXPECT_EQ(table.tableLevel(), 0);
    // Level 0 gives no place for the definitions, so they can't be read although the file has
    // them.
    EXPECT_EQ(tabrixMessageOf([&] { table.fieldDefs(); }),
              "Cannot locate field definition table entry point; try supplying them manually.");
}

TEST(TabrixHeader, FieldCountZeroIsRejected) {
    TempDir dir;
    ParadoxTableBuilder b = oneFieldTable();
    // Overwrites only the count; the table still has its field.
    b.fieldCountByte(0);
    ParadoxTable table(b.write(dir.file("z.db")));
    EXPECT_EQ(tabrixMessageOf([&] { table.fieldDefs(); }),
              "Table has no fields; make sure this is a valid Paradox table (.db) file, or try supplying manual "
              "field definitions.");
}

TEST(TabrixHeader, EmptyFieldNameIsRejectedWithItsIndex) {
    TempDir dir;
    ParadoxTableBuilder b;
    // Only the first name is empty, so the index in the message must be 0. The count of 2
    // afterwards shows that types and sizes of both fields were stored before the names were read.
    b.field(kAlpha, 4, "").field(kAlpha, 4, "B");
    ParadoxTable table(b.write(dir.file("e.db")));
    EXPECT_EQ(tabrixMessageOf([&] { table.fieldDefs(); }),
              "Field 0 has no name; this may indicate problems with the field definition table or the whole "
              "header. If the header is good, you may be able to access fields by index, but not by name; for "
              "this to work, try ignoring field names.");
    // The definitions added before the failure stay.
    EXPECT_EQ(table.fieldDefs().count(), 2);
}

TEST(TabrixHeader, NamesArePackedAndA25CharacterNameIsReadWhole) {
    TempDir dir;
    // The long name stands between two others, so a reader that stops short of its end or runs
    // past it gets "Last one" wrong.
    const std::string longName(25, 'N');
    ParadoxTableBuilder b;
    b.field(kAlpha, 4, "x").field(kAlpha, 4, longName).field(kAlpha, 4, "Last one");
    ParadoxTable table(b.write(dir.file("names.db")));
    EXPECT_EQ(table.fieldDefs().items(0).name(), "x");
    EXPECT_EQ(table.fieldDefs().items(1).name(), longName);
    EXPECT_EQ(table.fieldDefs().items(2).name(), "Last one");
}

TEST(TabrixHeader, WithoutFieldNamesTheDefinitionsHaveEmptyNames) {
    TempDir dir;
    ParadoxTableBuilder b;
    b.field(kAlpha, 4, "").field(kShort, 2, "");
    ParadoxTable table(b.write(dir.file("nn.db")));
    // Empty names are accepted here because they are never read, so fields can be reached by index
    // only.
    table.setOption(ParadoxTableOption::ReadFieldNames, false);
    ASSERT_EQ(table.fieldDefs().count(), 2);
    EXPECT_EQ(table.fieldDefs().items(1).name(), "");
    // Offsets come from the sizes, so they work without names: the first field takes 4 bytes.
    EXPECT_EQ(table.fieldDefs().items(1).offset(), 4);
}

TEST(TabrixHeader, TypeCodesMapToFieldTypesSizesAndOffsets) {
    struct Row {
        std::uint8_t code, sizeByte;
        FieldType type;
        // size is what callers see and dataSize is what the field takes in the record. They differ
        // for blobs, where 10 bytes belong to the leader (11 gives a head of 1), and for BCD,
        // where the size byte is the number of decimals and the value takes 17 bytes.
        std::int32_t size, dataSize;
    };
    const Row rows[] = {
        {0x01, 12, FieldType::String, 12, 12},   {0x02, 4, FieldType::Date, 4, 4},          {0x03, 2, FieldType::Smallint, 2, 2},
        {0x04, 4, FieldType::Integer, 4, 4},     {0x05, 8, FieldType::Currency, 8, 8},      {0x06, 8, FieldType::Float, 8, 8},
        {0x09, 1, FieldType::Boolean, 1, 1},     {0x0C, 11, FieldType::Memo, 1, 11},        {0x0D, 30, FieldType::VarBytes, 20, 30},
        {0x0E, 20, FieldType::FmtMemo, 10, 20},  {0x0F, 15, FieldType::ParadoxOle, 5, 15},  {0x10, 10, FieldType::Graphic, 0, 10},
        {0x14, 4, FieldType::Time, 4, 4},        {0x15, 8, FieldType::DateTime, 8, 8},      {0x16, 4, FieldType::AutoInc, 4, 4},
        {0x17, 2, FieldType::BCD, 2, 17},        {0x18, 6, FieldType::Bytes, 6, 6},         {0x07, 3, FieldType::Unknown, 3, 3},
        {0x30, 5, FieldType::Unknown, 5, 5},     {0x03, 2, FieldType::Smallint, 2, 2},
    };
    TempDir dir;
    ParadoxTableBuilder b;
    // Numbered names, because an empty one would be refused.
    for (std::size_t i = 0; i < std::size(rows); ++i) b.field(rows[i].code, rows[i].sizeByte, "F" + std::to_string(i));
    ParadoxTable table(b.write(dir.file("types.db")));
    ParadoxFieldDefs& defs = table.fieldDefs();
    ASSERT_EQ(defs.count(), static_cast<std::int32_t>(std::size(rows)));
    // Adds up dataSize and not size. One wrong width, even that of an unknown type, would shift
    // the offsets of the fields after it, which is why a known type comes last.
    std::int64_t offset = 0;
    for (std::int32_t i = 0; i < defs.count(); ++i) {
        SCOPED_TRACE(i);
        const Row& row = rows[i];
        EXPECT_EQ(defs.items(i).dataType(), row.type);
        EXPECT_EQ(defs.items(i).size(), row.size);
        EXPECT_EQ(defs.items(i).dataSize(), row.dataSize);
        EXPECT_EQ(defs.items(i).offset(), offset);
        offset += row.dataSize;
    }
}

TEST(TabrixFieldDefs, ManualDefinitionsIndexChecksAndOwnership) {
    ParadoxFieldDefs defs;
    EXPECT_EQ(defs.add("A", FieldType::String, 10), 0);
    EXPECT_EQ(defs.add("B", FieldType::BCD, 2), 1);
    EXPECT_EQ(defs.add("C", FieldType::Memo, 5), 2);
    // 10 bytes for A and 17 for B, although B was added with size 2.
    EXPECT_EQ(defs.items(2).offset(), 27);
    // Removing B moves C to index 1 and its offset down by 17 to 10, so neither should be kept
    // across a removal.
    defs.remove(1);
    EXPECT_EQ(defs.items(1).name(), "C");
    EXPECT_EQ(defs.items(1).offset(), 10);
    EXPECT_EQ(tabrixMessageOf([&] { defs.items(2); }), "Field index out of range: 2.");
    EXPECT_EQ(tabrixMessageOf([&] { defs.items(-1); }), "Field index out of range: -1.");
    EXPECT_EQ(tabrixMessageOf([&] { defs.remove(5); }), "Field index out of range: 5.");

    ParadoxFieldDefs other;
    other.add("X", FieldType::Integer, 4);
    // A definition has an offset only within its own list, so one from another list is refused.
    EXPECT_EQ(tabrixMessageOf([&] { defs.offsetOf(other.items(0)); }),
              "Field definition entry does not belong to thisobject.");
    defs.clear();
    EXPECT_EQ(defs.count(), 0);
}

TEST(TabrixFieldDefs, AssignToFillsTheFrameworkDefinitions) {
    ParadoxFieldDefs defs;
    defs.add("S", FieldType::String, 10);
    defs.add("N", FieldType::Integer, 4);
    defs.add("A", FieldType::AutoInc, 4);
    defs.add("M", FieldType::Memo, 20);
    defs.add("D", FieldType::BCD, 2);
    defs.add("Y", FieldType::Bytes, 6);
    defs.add("T", FieldType::Date, 4);

    FieldDefList list{{"stale", FieldType::Float, 1, 0, 5, 2, true}};
    defs.assignTo(list);
    ASSERT_EQ(list.size(), 7u);
    const std::pair<FieldType, int> expected[] = {{FieldType::String, 10}, {FieldType::Integer, 0}, {FieldType::Integer, 0}, {FieldType::Memo, 20},
                                                  {FieldType::BCD, 2},     {FieldType::Bytes, 6},   {FieldType::Date, 0}};
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i].name, defs.items(static_cast<std::int32_t>(i)).name());
        EXPECT_EQ(list[i].dataType, expected[i].first);
        EXPECT_EQ(list[i].size, expected[i].second);
        EXPECT_FALSE(list[i].required);
    }
    defs.assignTo(list, false);
    EXPECT_EQ(list[2].dataType, FieldType::AutoInc);
}

TEST(TabrixFiles, BlobFileNameIsDerivedFromTheTablePath) {
    EXPECT_EQ(ParadoxTable("/data/ORDERS.db").blobFileName(), "/data/ORDERS.mb");
    // The dot in the directory name must not be taken for the start of an extension, so ".mb" is
    // appended here and replaces nothing.
    EXPECT_EQ(ParadoxTable("/data.dir/orders").blobFileName(), "/data.dir/orders.mb");
    // A name given to the constructor is used as it stands.
    EXPECT_EQ(ParadoxTable("/data/ORDERS.db", ParadoxTable::kOpenReadShareDenyWrite, "/x/y.mb").blobFileName(), "/x/y.mb");
}

TEST(TabrixFiles, DerivedBlobFileIsFoundWhateverItsLetterCase) {
    TempDir dir;
    // One byte is enough, since only the name is looked up and the file isn't read as a blob file.
    writeFile(dir.file("ORDERS.MB"), Bytes{0});
    EXPECT_EQ(ParadoxTable(dir.file("ORDERS.DB")).blobFileName(), dir.file("ORDERS.MB"));
}

TEST(TabrixFiles, MissingTableFailsToOpen) {
    TempDir dir;
    // Naming a missing file is no error yet; the failure comes when dbStream() opens it.
    ParadoxTable table(dir.file("missing.db"));
    try {
        table.dbStream();
        FAIL() << "no error";
    } catch (const ParadoxFileOpenError& e) {
        // Only the start of the message is compared, so any text after the quoted path may vary.
        EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"" + dir.file("missing.db") + "\".", 0), 0u);
        EXPECT_STREQ(e.className(), "EFOpenError");
    }
}

TEST(TabrixFiles, SeekAndReadChecks) {
    TempDir dir;
    ParadoxTable table(oneFieldTable().write(dir.file("s.db")));
    // No dbStream() call is needed first: seeking opens the file itself.
    EXPECT_EQ(table.dbSeek(100, SeekOrigin::Beginning), 100);
    EXPECT_EQ(table.dbSeek(-40, SeekOrigin::Current), 60);
    // From position 60, moving back 61 would end at -1, before the start of the file.
    EXPECT_EQ(tabrixMessageOf([&] { table.dbSeek(-61, SeekOrigin::Current); }), ".db file seek error.");
    std::uint8_t buffer[16];
    table.dbSeek(-8, SeekOrigin::End);
    // Only 8 bytes are left, so asking for 9 is an error and not a short read. The buffer has room
    // for 16, so the end of the file is the only limit.
    EXPECT_EQ(tabrixMessageOf([&] { table.dbRead(buffer, 9); }), ".db file read error.");
}

}  // namespace
}  // namespace korvane::test
