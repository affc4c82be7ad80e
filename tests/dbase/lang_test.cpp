#include <gtest/gtest.h>

#include "common/host_codepage.h"
#include "dbase/dbf_lang.h"
#include "dbase/dbf_table.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

// Sets the host's ANSI and OEM code pages for one test.
// The host's pages, which the reader is given as its text pages.
class HostCodePages {
public:
    HostCodePages(int ansi, int oem) : pages{ansi, oem, ansi} { setHostCodePages(ansi, oem); }
    DbfTextPages pages;
    ~HostCodePages() { setHostCodePages(0, 0); }
};

TEST(LanguageDrivers, BytesNameTheirCodePages) {
    const std::pair<int, int> cases[] = {{0x57, 1252}, {0x26, 866}, {0x00, 0},    {0x05, 0},     {0x01, 437},
                                         {0x9C, 850},  {0x64, 852}, {0x68, 895},  {0x7B, 932},   {0xC8, 1250},
                                         {0x7D, 1255}, {0x04, 10000}, {0x97, 10029}, {0xFF, 0}, {0x69, 620}};
    for (const auto& [id, codePage] : cases) EXPECT_EQ(codePageOfLanguageId(id), codePage) << id;
}

TEST(LanguageDrivers, Level7NamesNameTheirCodePages) {
    const std::pair<const char*, int> cases[] = {{"DBWINUS0", 1252}, {"DBHEBREW", 1255}, {"DB866RU0", 866},
                                                 {"DB1250CZ0", 1250}, {"FOXUSWIN", 1252}, {"FOXUS437", 437},
                                                 {"XYZ", 0},          {"", 0},            {"DBXYZ", 0}};
    for (const auto& [name, codePage] : cases) EXPECT_EQ(codePageOfLanguageName(name), codePage) << name;
}

struct ModeCase {
    int ansi, oem;
    std::uint8_t languageId;
    ConversionMode mode;
    int codePage;
    std::string stored;
    std::string expected;
};

class ConversionModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ConversionModes, DecideModeAndConvertStringsToTheAnsiCodePage) {
    const ModeCase c = GetParam();
    HostCodePages host(c.ansi, c.oem);
    TempDir dir;
    DbfBuilder(0x03).languageId(c.languageId).field("NAME", 'C', 8).record({c.stored}).write(dir.file("t.dbf"));
    DbfTable dbf;
    dbf.setTextPages(host.pages);
    dbf.setTableName(dir.file("t.dbf"));
    dbf.open();
    EXPECT_EQ(dbf.textConversionMode(), c.mode);
    EXPECT_EQ(dbf.codePage(), c.codePage);
    EXPECT_EQ(dbf.asString(0), c.expected);
    dbf.close();
    EXPECT_EQ(dbf.codePage(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConversionModes,
    ::testing::Values(
        // 1252 on a 1252 host: nothing to do.
        ModeCase{1252, 437, 0x57, ConversionMode::NotNeeded, 1252, "caf\xE9", "caf\xE9"},
        // 866 on a Russian host: the OEM conversion (А Б in 866 are 80 81, in 1251 C0 C1).
        ModeCase{1251, 866, 0x26, ConversionMode::Oem, 866, "\x80\x81", "\xC0\xC1"},
        // No driver: the ANSI code page is used and shown.
        ModeCase{1250, 852, 0x00, ConversionMode::NotNeeded, 1250, "\x8A", "\x8A"},
        ModeCase{1252, 437, 0x05, ConversionMode::NotNeeded, 1252, "x", "x"},
        // 437 box drawing on a 1252 host: converted where 1252 has the character, "?" elsewhere.
        ModeCase{1252, 850, 0x01, ConversionMode::General, 437, "\x82\xDB", "\xE9?"},
        // Kamenicky and Mazovia through their own tables (c with caron, t with caron; a and
        // s with ogonek and acute).
        ModeCase{1250, 852, 0x68, ConversionMode::General, 895, "\x87\x9F", "\xE8\x9D"},
        ModeCase{1250, 852, 0x69, ConversionMode::General, 620, "\x86\x9E", "\xB9\x9C"}));

// A level-7 table whose driver names a code page no table exists for.
void writeUnknownCodePageTable(const std::string& path, const std::string& value) {
    DbfBuilder(0x04).languageName("DB999XX0").field("NAME", 'C', 4).record({value}).write(path);
}

TEST(TextConversion, CodePageWithoutATableIsDeliveredUnchanged) {
    HostCodePages host(1252, 437);
    TempDir dir;
    writeUnknownCodePageTable(dir.file("t.dbf"), "\x87\x9F");
    DbfTable dbf;
    dbf.setTextPages(host.pages);
    dbf.setTableName(dir.file("t.dbf"));
    dbf.open();
    EXPECT_EQ(dbf.textConversionMode(), ConversionMode::Unavailable);
    EXPECT_EQ(dbf.codePage(), 999);
    EXPECT_EQ(dbf.asString(0), "\x87\x9F");
}

// The PC code pages keep the control codes 1A, 1C and 7F in place, read E6 as the micro sign
// and AA of 852 as the not sign, as their published tables do.
TEST(TextConversion, PcCodePagesFollowTheirPublishedTables) {
    HostCodePages host(1252, 850);
    const struct {
        std::uint8_t languageId;
        std::string stored, expected;
    } cases[] = {
        {0x01, "\x1A\x1C\x7F\xE6", "\x1A\x1C\x7F\xB5"},  // 437
        {0x24, "\xE6\x1A", "\xB5\x1A"},                  // 860
        {0x67, "\xE6", "\xB5"},                            // 861
        {0x1C, "\xE6", "\xB5"},                            // 863
        {0x66, "\xE6\x7F", "\xB5\x7F"},                  // 865
        {0x64, "\xAA\x1C", "\xAC\x1C"},                  // 852
        {0x02, "\xE6\x1A", "\xB5\x1A"},                  // 850
    };
    for (const auto& c : cases) {
        TempDir dir;
        DbfBuilder(0x03).languageId(c.languageId).field("NAME", 'C', 8).record({c.stored}).write(dir.file("t.dbf"));
        DbfTable dbf;
        dbf.setTextPages(host.pages);
        dbf.setTableName(dir.file("t.dbf"));
        dbf.open();
        EXPECT_EQ(dbf.asString(0), c.expected) << int(c.languageId);
    }
}

TEST(TextConversion, LongTextIsConvertedWholeAndMayGrow) {
    HostCodePages host(1252, 437);
    DbfTextConverter converter(866, 1252);
    std::string text(3000, '\xE0');  // Cyrillic small a in 866, missing from 1252
    text += "end";
    std::string out;
    converter.convert(text, out);
    EXPECT_EQ(out, std::string(3000, '?') + "end");

    // Single-byte text growing in a double-byte target.
    DbfTextConverter toJapanese(1252, 932);
    toJapanese.convert("\xA7\xA7", out);  // section sign: two bytes in 932
    EXPECT_EQ(out.size(), 4u);
}

TEST(TextConversion, MemoPiecesStopConvertingAtTheirNul) {
    DbfTextConverter converter(866, 1251);
    std::string memo(10, '\x80');
    memo += '\0';
    memo += std::string(501, '\x80');  // rest of the first 512-byte piece: unconverted
    memo += std::string(5, '\x80');    // second piece: converted
    std::string out;
    converter.convertPieces(memo, out);
    EXPECT_EQ(out, std::string(10, '\xC0') + '\0' + std::string(501, '\x80') + std::string(5, '\xC0'));
}

TEST(TextConversion, DoubleByteCharacterSplitBetweenPiecesStaysWhole) {
    DbfTextConverter converter(932, 1252);
    // 511 ASCII bytes, then full-width "A" (82 60) straddling the 512-byte boundary.
    std::string memo(511, 'a');
    memo += "\x82\x60";
    std::string out;
    converter.convertPieces(memo, out);
    EXPECT_EQ(out.size(), 512u);
    EXPECT_EQ(out.substr(0, 511), std::string(511, 'a'));
    EXPECT_NE(out.back(), '?');
}

TEST(LanguageWarning, HookMayForceTheOemCodePage) {
    HostCodePages host(1251, 866);
    TempDir dir;
    writeUnknownCodePageTable(dir.file("t.dbf"), "\x80");
    DbfTable dbf;
    dbf.setTextPages(host.pages);
    int calls = 0;
    dbf.onLanguageWarning = [&](DbfTable&, DbfLanguageAction& action) {
        ++calls;
        EXPECT_EQ(action, DbfLanguageAction::ReadOnly);
        action = DbfLanguageAction::ForceOEM;
    };
    dbf.setTableName(dir.file("t.dbf"));
    dbf.open();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(dbf.textConversionMode(), ConversionMode::Oem);
    EXPECT_EQ(dbf.codePage(), 866);
    EXPECT_EQ(dbf.asString(0), "\xC0");
}

TEST(Translate, HookReplacesTheConversion) {
    TempDir dir;
    DbfBuilder(0x03).field("NAME", 'C', 4).record({"abc"}).write(dir.file("t.dbf"));
    DbfTable dbf;
    dbf.onTranslate = [](DbfTable&, std::string_view source, std::string& dest, bool toOem) {
        EXPECT_FALSE(toOem);
        dest = "<" + std::string(source) + ">";
        return -1;
    };
    dbf.setTableName(dir.file("t.dbf"));
    dbf.open();
    EXPECT_EQ(dbf.asString(0), "<abc>");
}

TEST(FieldNames, AreUpperCasedByTheAnsiCodePage) {
    HostCodePages host(1252, 850);
    TempDir dir;
    DbfBuilder(0x03).field("pr\xe9nom", 'C', 4).field("Qty", 'N', 3).write(dir.file("t.dbf"));
    DbfTable dbf;
    dbf.setTextPages(host.pages);
    dbf.setTableName(dir.file("t.dbf"));
    dbf.open();
    EXPECT_EQ(dbf.fieldDefs()[0].name, "PR\xC9NOM");
    EXPECT_EQ(dbf.fieldDefs()[1].name, "QTY");
}

}  // namespace
}  // namespace korvane::test
