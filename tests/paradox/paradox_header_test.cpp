#include <gtest/gtest.h>

#include <functional>

#include "paradox/paradox_table.h"
#include "paradox/paradox_test_support.h"
#include "support/paradox_table_builder.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

ParadoxTableBuilder oneFieldTable() {
    ParadoxTableBuilder b;
    b.field(kAlpha, 10, "Name");
    return b;
}

struct HeaderCase {
    const char* what;
    std::function<void(ParadoxTableBuilder&)> change;
    std::string expected;  // "" = accepted; "$PATH" stands for the table path
};

class TabrixHeaderChecks : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(TabrixHeaderChecks, OpeningGivesTheExactMessage) {
    TempDir dir;
    ParadoxTableBuilder b = oneFieldTable();
    GetParam().change(b);
    const std::string path = b.write(dir.file("t.db"));
    TTabrix table(path);
    std::string expected = GetParam().expected;
    if (const auto at = expected.find("$PATH"); at != std::string::npos) expected.replace(at, 5, path);
    if (expected.empty()) {
        EXPECT_NO_THROW(table.DbStream());
    } else {
        EXPECT_EQ(tabrixMessageOf([&] { table.DbStream(); }), expected);
    }
}

const char* const kManual = "make sure this is a valid Paradox table (.db) file, or try supplying manual parameters.";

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
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(TabrixHeader, VersionByteGivesTableLevelAndFieldTablePlace) {
    const std::pair<std::uint8_t, std::uint8_t> versions[] = {{3, 1}, {4, 2},  {5, 3},  {6, 3},  {7, 3},
                                                              {8, 3}, {9, 3}, {10, 4}, {11, 4}, {12, 5}};
    TempDir dir;
    for (const auto& [version, level] : versions) {
        SCOPED_TRACE(static_cast<int>(version));
        ParadoxTableBuilder b;
        b.fileVersion(version).field(kAlpha, 5, "First").field(kShort, 2, "Second");
        TTabrix table(b.write(dir.file("v.db")));
        EXPECT_EQ(table.TableLevel(), level);
        // Names are found after the table name of 79 or (level 5) 261 bytes.
        ASSERT_EQ(table.FieldDefs().Count(), 2);
        EXPECT_EQ(table.FieldDefs().Items(0).Name(), "First");
        EXPECT_EQ(table.FieldDefs().Items(1).Name(), "Second");
        EXPECT_EQ(table.FieldDefs().Items(1).DataType(), ftSmallint);
    }
}

TEST(TabrixHeader, ParametersAndProtectionWordsComeFromTheHeader) {
    TempDir dir;
    ParadoxTableBuilder b;
    b.headerSize(4096).pageSizeByte(4).protection(0xFF00FF00u, 0x12345678u);
    b.field(kAlpha, 20, "A").field(kLong, 4, "B");
    TTabrix table(b.write(dir.file("p.db")));
    EXPECT_EQ(table.Mode(), 32);
    EXPECT_EQ(table.RecordSize(), 24);
    EXPECT_EQ(table.HeaderSize(), 4096);
    EXPECT_EQ(table.PageSize(), 4096);
    EXPECT_EQ(table.ProtectionWord1(), 0xFF00FF00u);
    EXPECT_EQ(table.ProtectionWord2(), 0x12345678u);
    EXPECT_EQ(table.HeaderParam(0), 24);
    EXPECT_EQ(table.HeaderParam(1), 4096);
    EXPECT_EQ(table.HeaderParam(2), 4096);
    EXPECT_EQ(table.HeaderParam(3), 0);
    EXPECT_EQ(table.HeaderParam(-1), 0);
}

TEST(TabrixHeader, FailedCheckLeavesTheFileOpenAndTheValuesRead) {
    TempDir dir;
    ParadoxTableBuilder b = oneFieldTable();
    b.headerSize(1023);
    TTabrix table(b.write(dir.file("h.db")));
    EXPECT_THROW(table.DbStream(), ETabrixError);
    EXPECT_EQ(table.RecordSize(), 10);
    EXPECT_EQ(table.HeaderSize(), 1023);  // the rejected value, no second check
    EXPECT_EQ(table.PageSize(), 0);       // never reached

    ParadoxTableBuilder bigPages = oneFieldTable();
    bigPages.pageSizeByte(33);
    TTabrix second(bigPages.write(dir.file("p.db")));
    EXPECT_THROW(second.DbStream(), ETabrixError);
    EXPECT_EQ(second.PageSize(), 33792);
    EXPECT_EQ(second.TableLevel(), 0);
}

TEST(TabrixHeader, PresetParametersAreTrustedAndNeverReplaced) {
    TempDir dir;
    ParadoxTableBuilder b = oneFieldTable();
    b.recordSize(0).headerSize(1000).pageSizeByte(40).fileVersion(99);
    TTabrix table(b.write(dir.file("m.db")));
    table.SetRecordSize(10);
    table.SetHeaderSize(2048);
    table.SetPageSize(2048);
    table.SetTableLevel(4);
    EXPECT_NO_THROW(table.DbStream());
    EXPECT_EQ(table.RecordSize(), 10);
    EXPECT_EQ(table.HeaderSize(), 2048);
    EXPECT_EQ(table.PageSize(), 2048);
    EXPECT_EQ(table.TableLevel(), 4);
    EXPECT_EQ(table.FieldDefs().Items(0).Name(), "Name");
}

TEST(TabrixHeader, FileTypeIsCheckedEvenWithPresetParameters) {
    TempDir dir;
    ParadoxTableBuilder b = oneFieldTable();
    b.fileType(7);
    TTabrix table(b.write(dir.file("f.db")));
    table.SetRecordSize(10);
    table.SetHeaderSize(2048);
    table.SetPageSize(2048);
    table.SetTableLevel(5);
    EXPECT_THROW(table.DbStream(), ETabrixError);
}

TEST(TabrixHeader, WithoutHeaderParamsNothingIsReadOrChecked) {
    TempDir dir;
    ParadoxTableBuilder b = oneFieldTable();
    b.recordSize(0).fileType(9);
    TTabrix table(b.write(dir.file("n.db")));
    table.SetOption(TTabrixOption::ReadHeaderParams, false);
    EXPECT_EQ(table.RecordSize(), 0);
    EXPECT_EQ(table.TableLevel(), 0);
    EXPECT_EQ(tabrixMessageOf([&] { table.FieldDefs(); }),
              "Cannot locate field definition table entry point; try supplying them manually.");
}

TEST(TabrixHeader, FieldCountZeroIsRejected) {
    TempDir dir;
    ParadoxTableBuilder b = oneFieldTable();
    b.fieldCountByte(0);
    TTabrix table(b.write(dir.file("z.db")));
    EXPECT_EQ(tabrixMessageOf([&] { table.FieldDefs(); }),
              "Table has no fields; make sure this is a valid Paradox table (.db) file, or try supplying manual "
              "field definitions.");
}

TEST(TabrixHeader, EmptyFieldNameIsRejectedWithItsIndex) {
    TempDir dir;
    ParadoxTableBuilder b;
    b.field(kAlpha, 4, "").field(kAlpha, 4, "B");
    TTabrix table(b.write(dir.file("e.db")));
    EXPECT_EQ(tabrixMessageOf([&] { table.FieldDefs(); }),
              "Field 0 has no name; this may indicate problems with the field definition table or the whole "
              "header. If the header is good, you may be able to access fields by index, but not by name; for "
              "this to work, try ignoring field names.");
    // The definitions added before the failure stay.
    EXPECT_EQ(table.FieldDefs().Count(), 2);
}

TEST(TabrixHeader, NamesArePackedAndA25CharacterNameIsReadWhole) {
    TempDir dir;
    const std::string longName(25, 'N');
    ParadoxTableBuilder b;
    b.field(kAlpha, 4, "x").field(kAlpha, 4, longName).field(kAlpha, 4, "Last one");
    TTabrix table(b.write(dir.file("names.db")));
    EXPECT_EQ(table.FieldDefs().Items(0).Name(), "x");
    EXPECT_EQ(table.FieldDefs().Items(1).Name(), longName);
    EXPECT_EQ(table.FieldDefs().Items(2).Name(), "Last one");
}

TEST(TabrixHeader, WithoutFieldNamesTheDefinitionsHaveEmptyNames) {
    TempDir dir;
    ParadoxTableBuilder b;
    b.field(kAlpha, 4, "").field(kShort, 2, "");
    TTabrix table(b.write(dir.file("nn.db")));
    table.SetOption(TTabrixOption::ReadFieldNames, false);
    ASSERT_EQ(table.FieldDefs().Count(), 2);
    EXPECT_EQ(table.FieldDefs().Items(1).Name(), "");
    EXPECT_EQ(table.FieldDefs().Items(1).Offset(), 4);
}

TEST(TabrixHeader, TypeCodesMapToFieldTypesSizesAndOffsets) {
    struct Row {
        std::uint8_t code, sizeByte;
        TFieldType type;
        std::int32_t size, dataSize;
    };
    const Row rows[] = {
        {0x01, 12, ftString, 12, 12},   {0x02, 4, ftDate, 4, 4},          {0x03, 2, ftSmallint, 2, 2},
        {0x04, 4, ftInteger, 4, 4},     {0x05, 8, ftCurrency, 8, 8},      {0x06, 8, ftFloat, 8, 8},
        {0x09, 1, ftBoolean, 1, 1},     {0x0C, 11, ftMemo, 1, 11},        {0x0D, 30, ftVarBytes, 20, 30},
        {0x0E, 20, ftFmtMemo, 10, 20},  {0x0F, 15, ftParadoxOle, 5, 15},  {0x10, 10, ftGraphic, 0, 10},
        {0x14, 4, ftTime, 4, 4},        {0x15, 8, ftDateTime, 8, 8},      {0x16, 4, ftAutoInc, 4, 4},
        {0x17, 2, ftBCD, 2, 17},        {0x18, 6, ftBytes, 6, 6},         {0x07, 3, ftUnknown, 3, 3},
        {0x30, 5, ftUnknown, 5, 5},     {0x03, 2, ftSmallint, 2, 2},
    };
    TempDir dir;
    ParadoxTableBuilder b;
    for (std::size_t i = 0; i < std::size(rows); ++i) b.field(rows[i].code, rows[i].sizeByte, "F" + std::to_string(i));
    TTabrix table(b.write(dir.file("types.db")));
    TTabrixFieldDefs& defs = table.FieldDefs();
    ASSERT_EQ(defs.Count(), static_cast<std::int32_t>(std::size(rows)));
    std::int64_t offset = 0;
    for (std::int32_t i = 0; i < defs.Count(); ++i) {
        SCOPED_TRACE(i);
        const Row& row = rows[i];
        EXPECT_EQ(defs.Items(i).DataType(), row.type);
        EXPECT_EQ(defs.Items(i).Size(), row.size);
        EXPECT_EQ(defs.Items(i).DataSize(), row.dataSize);
        EXPECT_EQ(defs.Items(i).Offset(), offset);
        offset += row.dataSize;
    }
}

TEST(TabrixFieldDefs, ManualDefinitionsIndexChecksAndOwnership) {
    TTabrixFieldDefs defs;
    EXPECT_EQ(defs.Add("A", ftString, 10), 0);
    EXPECT_EQ(defs.Add("B", ftBCD, 2), 1);
    EXPECT_EQ(defs.Add("C", ftMemo, 5), 2);
    EXPECT_EQ(defs.Items(2).Offset(), 27);
    defs.Delete(1);
    EXPECT_EQ(defs.Items(1).Name(), "C");
    EXPECT_EQ(defs.Items(1).Offset(), 10);
    EXPECT_EQ(tabrixMessageOf([&] { defs.Items(2); }), "Field index out of range: 2.");
    EXPECT_EQ(tabrixMessageOf([&] { defs.Items(-1); }), "Field index out of range: -1.");
    EXPECT_EQ(tabrixMessageOf([&] { defs.Delete(5); }), "Field index out of range: 5.");

    TTabrixFieldDefs other;
    other.Add("X", ftInteger, 4);
    EXPECT_EQ(tabrixMessageOf([&] { defs.OffsetOf(other.Items(0)); }),
              "Field definition entry does not belong to thisobject.");
    defs.Clear();
    EXPECT_EQ(defs.Count(), 0);
}

TEST(TabrixFieldDefs, AssignToFillsTheFrameworkDefinitions) {
    TTabrixFieldDefs defs;
    defs.Add("S", ftString, 10);
    defs.Add("N", ftInteger, 4);
    defs.Add("A", ftAutoInc, 4);
    defs.Add("M", ftMemo, 20);
    defs.Add("D", ftBCD, 2);
    defs.Add("Y", ftBytes, 6);
    defs.Add("T", ftDate, 4);

    TFieldDefList list{{"stale", ftFloat, 1, 0, true}};
    defs.AssignTo(list);
    ASSERT_EQ(list.size(), 7u);
    const std::pair<TFieldType, int> expected[] = {{ftString, 10}, {ftInteger, 0}, {ftInteger, 0}, {ftMemo, 20},
                                                   {ftBCD, 2},     {ftBytes, 6},   {ftDate, 0}};
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i].name, defs.Items(static_cast<std::int32_t>(i)).Name());
        EXPECT_EQ(list[i].dataType, expected[i].first);
        EXPECT_EQ(list[i].size, expected[i].second);
        EXPECT_FALSE(list[i].required);
    }
    defs.AssignTo(list, false);
    EXPECT_EQ(list[2].dataType, ftAutoInc);
}

TEST(TabrixFiles, BlobFileNameIsDerivedFromTheTablePath) {
    EXPECT_EQ(TTabrix("/data/ORDERS.db").BlobFileName(), "/data/ORDERS.mb");
    EXPECT_EQ(TTabrix("/data.dir/orders").BlobFileName(), "/data.dir/orders.mb");
    EXPECT_EQ(TTabrix("/data/ORDERS.db", TTabrix::kOpenReadShareDenyWrite, "/x/y.mb").BlobFileName(), "/x/y.mb");
}

TEST(TabrixFiles, DerivedBlobFileIsFoundWhateverItsLetterCase) {
    TempDir dir;
    writeFile(dir.file("ORDERS.MB"), Bytes{0});
    EXPECT_EQ(TTabrix(dir.file("ORDERS.DB")).BlobFileName(), dir.file("ORDERS.MB"));
}

TEST(TabrixFiles, MissingTableFailsToOpen) {
    TempDir dir;
    TTabrix table(dir.file("missing.db"));
    try {
        table.DbStream();
        FAIL() << "no error";
    } catch (const ETabrixFileOpenError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"" + dir.file("missing.db") + "\".", 0), 0u);
        EXPECT_STREQ(e.className(), "EFOpenError");
    }
}

TEST(TabrixFiles, SeekAndReadChecks) {
    TempDir dir;
    TTabrix table(oneFieldTable().write(dir.file("s.db")));
    EXPECT_EQ(table.DbSeek(100, TTabrixSeekOrigin::Beginning), 100);
    EXPECT_EQ(table.DbSeek(-40, TTabrixSeekOrigin::Current), 60);
    EXPECT_EQ(tabrixMessageOf([&] { table.DbSeek(-61, TTabrixSeekOrigin::Current); }), ".db file seek error.");
    std::uint8_t buffer[16];
    table.DbSeek(-8, TTabrixSeekOrigin::End);
    EXPECT_EQ(tabrixMessageOf([&] { table.DbRead(buffer, 9); }), ".db file read error.");
}

}  // namespace
}  // namespace korvane::test
