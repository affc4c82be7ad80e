// A table's code page: the one its header names, else the one its text shows; and loads that
// read a table in a chosen codec.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/host_codepage.h"
#include "encoding/code_page_text.h"
#include "encoding/unicode_codec.h"
#include "loading/loader_test_support.h"
#include "loading/table_code_page.h"
#include "loading/table_reader.h"
#include "loading/table_text_sample.h"
#include "support/dbf_builder.h"
#include "support/paradox_table_builder.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

using K = CodecKind;

const std::vector<std::u16string> kNames = {
    u"Иванов Пётр Сергеевич", u"Смирнова Анна Павловна", u"Кузнецов Дмитрий",
    u"Попова Ольга Ивановна", u"Соколов Андрей",         u"Лебедева Мария",
};
const std::vector<std::u16string> kCities = {
    u"Москва", u"Санкт-Петербург", u"Новосибирск", u"Екатеринбург", u"Казань", u"Нижний Новгород",
};

std::string inCodePage(K kind, const std::u16string& text) { return createCodec(kind)->encode(text); }

// A dBase III table of names and cities in code page 866, byte by byte, with the given
// language driver byte (0: the header names no code page).
std::string writeDosTable(const TempDir& dir, const std::string& name, std::uint8_t languageDriver) {
    DbfBuilder builder(0x03);
    builder.languageId(languageDriver).field("NAME", 'C', 30).field("CITY", 'C', 20);
    for (std::size_t i = 0; i < kNames.size(); ++i)
        builder.record({inCodePage(K::Ibm866, kNames[i]), inCodePage(K::Ibm866, kCities[i])});
    const std::string path = dir.file(name);
    builder.write(path);
    return path;
}

// A Paradox table of one alpha field holding the names in code page 866; the header's code
// page word is set when codePage is not 0.
std::string writeDosParadox(const TempDir& dir, std::uint8_t fileVersion, std::uint16_t codePage) {
    ParadoxTableBuilder builder;
    builder.fileVersion(fileVersion).field(kAlpha, 30, "Name");
    std::vector<std::vector<Bytes>> records;
    for (const std::u16string& name : kNames) records.push_back({text(inCodePage(K::Ibm866, name))});
    builder.page(records);
    Bytes bytes = builder.build();
    bytes[0x6A] = static_cast<std::uint8_t>(codePage & 0xFF);
    bytes[0x6B] = static_cast<std::uint8_t>(codePage >> 8);
    const std::string path = dir.file("names.db");
    writeFile(path, bytes);
    return path;
}

TEST(TableCodePage, DbaseTableWithoutLanguageDriverIsDetected) {
    TempDir dir;
    for (const std::uint8_t languageDriver : {std::uint8_t{0x00}, std::uint8_t{0xF0}}) {
        SCOPED_TRACE(int{languageDriver});
        const std::string path = writeDosTable(dir, "people.dbf", languageDriver);
        const TableCodePage codePage = findTableCodePage(path, K::Windows1251);
        EXPECT_EQ(codePage.stated, 0);
        EXPECT_TRUE(codePage.detected);
        EXPECT_EQ(codePage.guess.outcome, DetectionOutcome::Likely);
        EXPECT_EQ(codePage.detectedKind(), K::Ibm866);
    }
}

// The header is believed even when its text says otherwise.
TEST(TableCodePage, AStatedCodePageIsNeverOverridden) {
    TempDir dir;
    const std::pair<std::uint8_t, int> cases[] = {{0x26, 866}, {0xC9, 1251}, {0x57, 1252}};
    for (const auto& [languageDriver, stated] : cases) {
        SCOPED_TRACE(stated);
        const std::string path = writeDosTable(dir, "people.dbf", languageDriver);
        const TableCodePage codePage = findTableCodePage(path, K::Windows1252);
        EXPECT_EQ(codePage.stated, stated);
        EXPECT_FALSE(codePage.detected);
        EXPECT_EQ(codePage.detectedKind(), K::None);
    }
}

TEST(TableCodePage, ParadoxHeaderCodePageCountsFromLevelFourOn) {
    TempDir dir;
    struct Case {
        std::uint8_t fileVersion;
        std::uint16_t codePageWord;
        int stated;
        K detected;
    };
    const Case cases[] = {
        {12, 866, 866, K::None},      // Paradox 7 naming 866
        {9, 1251, 1251, K::None},     // Paradox 4 naming 1251, though its text is 866
        {12, 0, 0, K::Ibm866},        // a header holding 0 names none
        {4, 866, 0, K::Ibm866},       // Paradox 3.5 keeps no code page: those bytes mean nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.fileVersion});
        const std::string path = writeDosParadox(dir, c.fileVersion, c.codePageWord);
        EXPECT_EQ(statedCodePage(path), c.stated);
        EXPECT_EQ(findTableCodePage(path, K::Windows1252).detectedKind(), c.detected);
    }
}

TEST(TableCodePage, AsciiTextNeedsNoDetection) {
    TempDir dir;
    DbfBuilder builder(0x03);
    builder.field("NAME", 'C', 10).record({"alpha"}).record({"beta"});
    const std::string path = dir.file("plain.dbf");
    builder.write(path);
    const TableCodePage codePage = findTableCodePage(path, K::Windows1252);
    EXPECT_TRUE(codePage.detected);
    EXPECT_EQ(codePage.guess.outcome, DetectionOutcome::Ascii);
    EXPECT_EQ(codePage.detectedKind(), K::None);
}

TEST(TableTextSample, KeepsValuesWithHighBytesWithinItsLimits) {
    TempDir dir;
    DbfBuilder builder(0x03);
    builder.field("NAME", 'C', 30).field("NOTE", 'C', 10).field("AMOUNT", 'N', 8, 2);
    for (int i = 0; i < 200; ++i)
        builder.record({inCodePage(K::Ibm866, kNames[static_cast<std::size_t>(i) % kNames.size()]), "plain", "12.50"});
    const std::string path = dir.file("many.dbf");
    builder.write(path);

    const TableTextSample whole = sampleTableText(path);
    EXPECT_EQ(whole.valuesSeen, 400u);  // two text fields of 200 records; numbers are not text
    EXPECT_EQ(whole.examples.size(), kNames.size());  // distinct values only
    EXPECT_EQ(whole.examples.front(), inCodePage(K::Ibm866, kNames.front()));
    EXPECT_EQ(whole.text.find("plain"), std::string::npos);

    TextSampleLimits small;
    small.textBytes = 100;
    small.examples = 2;
    const TableTextSample bounded = sampleTableText(path, small);
    EXPECT_LE(bounded.text.size(), 101u);
    EXPECT_EQ(bounded.examples.size(), 2u);

    TextSampleLimits fewRecords;
    fewRecords.scannedBytes = 10 * 49;  // records of 49 bytes, and their text
    EXPECT_LT(sampleTableText(path, fewRecords).valuesSeen, 20u);
}

// What the batch's -s does to a dBase table whose header names another code page: the
// reader leaves its text as stored and the chosen codec reads it; without a codec the header
// is believed. The memory table keeps the result in UTF-8, whatever the destination.
TEST(TableCodePage, StoredTextIsReadByTheChosenCodec) {
    TempDir dir;
    const std::string path = writeDosTable(dir, "wrong.dbf", 0x57);  // claims 1252
    for (const K destination : {K::Windows1251, K::Utf8}) {
        for (const bool chosen : {false, true}) {
            SCOPED_TRACE(std::to_string(chosen) + " into " + std::string(codecKindName(destination)));
            MemoryTable table;
            ReadOptions options = readOptions();
            options.hostPages = {1251, 1251, 866};
            options.conversion.sourceKind = chosen ? K::Ibm866 : K::None;
            options.conversion.destinationKind = destination;
            RecordingObserver observer;
            readWholeTable(path, table, options, &observer);
            ASSERT_EQ(table.recordCount(), kNames.size());
            EXPECT_EQ(shown(table, 0, 1) == utf16ToUtf8(kNames.front()), chosen) << shown(table, 0, 1);
        }
    }
}

TEST(TableCodePage, DetectedCodecLoadsReadableText) {
    TempDir dir;
    setHostCodePages(1251, 866);
    const std::string path = writeDosTable(dir, "people.dbf", 0x00);
    MemoryTable table;
    ReadOptions options = readOptions();
    options.conversion.sourceKind = findTableCodePage(path, K::Windows1251).detectedKind();
    options.conversion.destinationKind = K::Windows1251;
    RecordingObserver observer;
    readWholeTable(path, table, options, &observer);
    setHostCodePages(0, 0);
    ASSERT_EQ(table.recordCount(), kNames.size());
    for (std::size_t r = 0; r < kNames.size(); ++r) {
        EXPECT_EQ(shown(table, r, 1), utf16ToUtf8(kNames[r])) << r;
        EXPECT_EQ(shown(table, r, 2), utf16ToUtf8(kCities[r])) << r;
    }
}

}  // namespace
}  // namespace korvane::test
