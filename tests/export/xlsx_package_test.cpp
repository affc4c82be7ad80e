#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>

#include "common/date_time.h"
#include "common/host_codepage.h"
#include "common/system_formats.h"
#include "export/export_test_support.h"
#include "export/reference_xlsx_writer.h"
#include "export/xlsx_writer.h"
#include "loading/memory_table.h"
#include "support/hex_text.h"

namespace korvane::test {
namespace {

// The span only points into the string, so the string must outlive each use of the result.
std::span<const std::uint8_t> asBytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// GIF and BMP store numbers low byte first, JPEG high byte first: 200 is C8 00 from le16 and 00 C8
// from be16. Only the low 16 bits are kept.
std::string le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string be16(int v) { return {static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)}; }

// A GIF header of the given size (the library and ours read no further than the size).
std::string gif(int width, int height, char colour) {
    // Literals that hold zero bytes need their explicit length, since the string would otherwise
    // end at the first zero.
    return "GIF89a" + le16(width) + le16(height) + std::string("\x80\x00\x00", 3) + std::string(3, colour) +
           std::string("\x00\x00\x00;", 4);
}

std::string bitmap(int width, int height) {
    std::string bmp = "BM" + std::string(12, '\0');
    // The BMP header's width and height are 32-bit fields, so each is a 16-bit value followed by a
    // zero upper half.
    bmp += std::string("\x28\x00\x00\x00", 4) + le16(width) + le16(0) + le16(height) + le16(0) + le16(1) + le16(24);
    bmp += std::string(24, '\0');
    // BMP rows are padded to a multiple of 4 bytes: a width of 3 needs 9 bytes and takes 12, so a
    // 3 × 2 picture has 24 bytes of pixels.
    bmp += std::string(static_cast<std::size_t>(((width * 3 + 3) / 4) * 4 * height), '\xFF');
    return bmp;
}

// A JPEG's markers up to its frame header: the JFIF density (units 1 dots an inch, 2 dots a
// centimetre) and the size.
std::string jpeg(int width, int height, int units, int density) {
    // A JPEG segment's length counts its own two bytes but not the marker: 2 + 7 + 1 + 2 + 2 + 2 =
    // 16.
    std::string app0 = "\xFF\xE0" + be16(16) + std::string("JFIF\0\x01\x01", 7) + static_cast<char>(units) +
                       be16(density) + be16(density) + std::string(2, '\0');
    // The length is again the sum of what follows the marker, 2 + 1 + 2 + 2 + 4 = 11, and the
    // height comes before the width.
    std::string frame = "\xFF\xC0" + be16(11) + "\x08" + be16(height) + be16(width) + std::string("\x01\x01\x11\x00", 4);
    return std::string("\xFF\xD8", 2) + app0 + frame + std::string("\xFF\xD9", 2);
}

// Every kind of cell the writer makes, texts that need escaping, cut texts, and pictures
// of each kind (repeated, and larger than their row) spread over three sheets.
class XlsxPackageTest : public ::testing::Test {
protected:
    void SetUp() override {
        SystemFormats::setCurrent(SystemFormats{});
        setHostCodePages(1252, 437);
        // The setters below address fields by their position in this list, counted from 1, so a
        // new field belongs at the end or the numbers must move with it.
        for (const auto& [name, type] : std::vector<std::pair<std::string, FieldType>>{
                 {"NAME", FieldType::String}, {"QTY", FieldType::Integer}, {"RATE", FieldType::Float},
                 {"PRICE", FieldType::Currency}, {"PAID", FieldType::Boolean}, {"DAY", FieldType::Date},
                 {"AT", FieldType::Time}, {"STAMP", FieldType::DateTime}, {"NOTES", FieldType::Memo},
                 {"PHOTO", FieldType::Graphic}})
            table.addField(name, type, type == FieldType::String ? 60 : 0);
        table.open();
        table.setIncomingTextPage(1252);  // the texts below are kept in UTF-8
        // With four rows a sheet, one of them the header, these eight records fall on the sheets
        // as 3, 3 and 2. Adding or removing one shifts the rows, anchors and warnings expected
        // below.
        const std::vector<std::string> names = {
            "plain",  " lead & <trail> ", "ctl\x01\x0B\x1F\r\n\ttab", "q\"u'ote", "M\xFCller", "", "1234567890123",
            "last"};
        // Seven pictures but five different ones: the 1 × 1 GIF comes back in records 3 and 7, on
        // other sheets, and must still be stored as a single media file. All three lists of
        // expected values depend on this order.
        const std::vector<std::string> pictures = {gif(1, 1, 'a'), bitmap(3, 2),        jpeg(5, 7, 1, 72),
                                                   gif(1, 1, 'a'), jpeg(90, 70, 2, 100), gif(200, 150, 'b'),
                                                   "",             gif(1, 1, 'a')};
        for (std::size_t i = 0; i < names.size(); ++i) {
            table.append();
            if (!names[i].empty()) table.setText(1, names[i]);
            table.setInteger(2, static_cast<int>(i * 1000) - 3000);
            // Gives values that are hard to print: 0.1 + 0.2 is not exactly 0.3, even records hold
            // tiny numbers such as 2e-7, and odd ones hold about 1e20.
            table.setFloat(3, i == 0 ? 0.1 + 0.2 : i * 1e-7 + 1e20 * (i % 2));
            table.setFloat(4, 19.99 * static_cast<double>(i));
            table.setBoolean(5, i % 2 == 0);
            // Record 3 is left without a date, so a missing value is written as well; the others
            // run from 1900 to 2040 in steps of 20 years.
            if (i != 3) table.setDateTime(6, encodeDate(1900 + static_cast<int>(i) * 20, 2, 28));
            // Odd records carry 250 milliseconds, so fractions of a second are covered too.
            table.setDateTime(7, encodeTime(static_cast<int>(i), 5, 9, 250 * static_cast<int>(i % 2)));
            table.setDateTime(8, encodeDate(1999, 12, 31) + encodeTime(23, 59, 58, 0));
            if (i % 3 == 0) table.setText(9, "memo line one\r\nline two " + std::to_string(i));
            if (!pictures[i].empty()) table.loadBlob(10, asBytes(pictures[i]));
        }
        table.post();
    }
    void TearDown() override { setHostCodePages(0, 0); }

    MemoryTable table;
};

TEST_F(XlsxPackageTest, PartsAreThoseTheReferenceLibraryWritesWithPicturesSizedToTheirRows) {
#ifndef KORVANE_REFERENCE_XLSX
    GTEST_SKIP() << "built without libxlsxwriter";
#else
    TempDir dir;
    const GridView view(table);
    XlsxLimits limits;
    limits.rowsPerSheet = 4;
    limits.cellTextLength = 12;
    std::vector<std::string> warnings;
    writeViewAsXlsx(view, dir.file("pack.xlsx"), [&](const std::string& m) { warnings.push_back(m); }, limits);
    std::filesystem::create_directory(dir.file("reference"));
    writeReferenceXlsx(view, dir.file("reference/pack.xlsx"), limits);
    const CommandResult compared =
        runCommand(python() + " " + quoted(helperScript("compare_xlsx.py")) + " " + quoted(dir.file("pack.xlsx")) + " " +
                   quoted(dir.file("reference/pack.xlsx")) + " " + quoted(dir.file("parts")));
    ASSERT_EQ(compared.exitCode, 0) << compared.output;
    std::multimap<std::string, std::string> lines;
    std::istringstream in(compared.output);
    for (std::string line; std::getline(in, line);) lines.emplace(line.substr(0, line.find(' ')), line);
    EXPECT_EQ(lines.count("MISSING") + lines.count("EXTRA") + lines.count("DIFF"), 0u) << compared.output;
    EXPECT_EQ(lines.find("TESTZIP")->second, "TESTZIP None");
    EXPECT_EQ(lines.find("PARTS")->second,
              "PARTS [Content_Types].xml _rels/.rels docProps/app.xml docProps/core.xml xl/_rels/workbook.xml.rels "
              "xl/drawings/_rels/drawing1.xml.rels xl/drawings/_rels/drawing2.xml.rels "
              "xl/drawings/_rels/drawing3.xml.rels xl/drawings/drawing1.xml xl/drawings/drawing2.xml "
              "xl/drawings/drawing3.xml xl/media/image1.gif xl/media/image2.bmp xl/media/image3.jpeg "
              "xl/media/image4.jpeg xl/media/image5.gif xl/styles.xml xl/theme/theme1.xml xl/workbook.xml "
              "xl/worksheets/_rels/sheet1.xml.rels xl/worksheets/_rels/sheet2.xml.rels "
              "xl/worksheets/_rels/sheet3.xml.rels xl/worksheets/sheet1.xml xl/worksheets/sheet2.xml "
              "xl/worksheets/sheet3.xml");
    // Rows with pictures are 70 pixels (666,750 EMU) high, the others 20 (190,500); columns
    // are as wide as the grid shows them. A picture starts 3 pixels (28,575) into its cell
    // and ends where its size takes it, in its own row while it fits.
    std::vector<std::string> anchors;
    for (auto [at, end] = lines.equal_range("ANCHOR"); at != end; ++at) anchors.push_back(at->second);
    ASSERT_EQ(anchors.size(), 7u) << compared.output;
    EXPECT_NE(anchors[0].find("from 9,28575 1,28575 to 9,38100 1,38100 at "), std::string::npos) << anchors[0];
    EXPECT_NE(anchors[0].find(",219075 size 9525,9525"), std::string::npos) << anchors[0];
    // 5 × 7 pixels at 72 dpi, shown 6.67 × 9.33 pixels, below rows of 20, 70 and 70 pixels.
    EXPECT_NE(anchors[2].find("from 9,28575 3,28575 to 9,92075 3,117475 at "), std::string::npos) << anchors[2];
    EXPECT_NE(anchors[2].find(",1552575 size 63500,88900"), std::string::npos) << anchors[2];
    // 200 × 150 pixels from row 3 of the second sheet (70 high) over four default rows, and
    // over the picture column (72 pixels) and two default columns.
    EXPECT_NE(anchors[5].find("from 9,28575 3,28575 to 12,28575 8,28575 at "), std::string::npos) << anchors[5];
    EXPECT_NE(anchors[5].find("size 1905000,1428750"), std::string::npos) << anchors[5];
    // Every part is well-formed XML, and the archive passes unzip's own test.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.file("parts"))) {
        if (!entry.is_regular_file() || entry.path().parent_path().filename() == "media") continue;
        const CommandResult lint = runCommand("xmllint --noout " + quoted(entry.path().string()) + " 2>&1");
        EXPECT_EQ(lint.exitCode, 0) << entry.path() << lint.output;
    }
    const CommandResult tested = runCommand("unzip -tq " + quoted(dir.file("pack.xlsx")) + " 2>&1");
    EXPECT_EQ(tested.exitCode, 0) << tested.output;
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "Text of 25 characters cut to 12 in worksheet \"pack\", row 2, column 9",
                            "Text of 16 characters cut to 12 in worksheet \"pack\", row 3, column 1",
                            "Text of 25 characters cut to 12 in worksheet \"pack_2\", row 2, column 9",
                            "Text of 13 characters cut to 12 in worksheet \"pack_3\", row 2, column 1",
                            "Text of 25 characters cut to 12 in worksheet \"pack_3\", row 2, column 9"}));
#endif
}

// Spreadsheets read _xHHHH_ in a text as the character it stands for, so a text that holds
// one as it is must store its underscore as _x005F_; lookalikes that are no escape stay.
TEST(XlsxCellTexts, AnUnderscoreThatWouldReadAsAnEscapeIsStoredEscaped) {
    setHostCodePages(1252, 437);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a_x000D_b", "a_x005F_x000D_b"},
        {"_x0041_", "_x005F_x0041_"},
        {"_X00e9_", "_x005F_X00e9_"},
        {"__x0041__", "__x005F_x0041__"},
        {"_x0041_x0042_", "_x005F_x0041_x005F_x0042_"},
        {"\r_x0041_", "_x000D__x005F_x0041_"},
        {"&_xfFfF_<", "&amp;_x005F_xfFfF_&lt;"},
        {"_x12_", "_x12_"},
        {"_xZZZZ_", "_xZZZZ_"},
        {"_x0041", "_x0041"},
        {"_x00411_", "_x00411_"},
        {"_y0041_", "_y0041_"},
        {"x0041_", "x0041_"},
        {"a_b_", "a_b_"},
    };
    MemoryTable table;
    table.addField("_x0041_", FieldType::String, 40);
    table.open();
    for (const auto& [text, stored] : cases) {
        table.append();
        table.setText(1, text);
    }
    table.post();
    TempDir dir;
    writeViewAsXlsx(GridView(table), dir.file("t.xlsx"), {});
    setHostCodePages(0, 0);
    const CommandResult sheet = runCommand("unzip -p " + quoted(dir.file("t.xlsx")) + " xl/worksheets/sheet1.xml");
    ASSERT_EQ(sheet.exitCode, 0);
    std::vector<std::string> texts;
    for (std::size_t at = sheet.output.find("<t"); at != std::string::npos; at = sheet.output.find("<t", at)) {
        at = sheet.output.find('>', at) + 1;
        const std::size_t end = sheet.output.find("</t>", at);
        texts.push_back(sheet.output.substr(at, end - at));
    }
    std::vector<std::string> expected = {"_x005F_x0041_"};
    for (const auto& [text, stored] : cases) expected.push_back(stored);
    ASSERT_EQ(texts, expected);

    // Read back as a spreadsheet program reads cell text: entities, then every _xHHHH_ (with
    // either x) as its character, in one pass.
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const std::string& stored = texts[n + 1];
        std::string read;
        for (std::size_t i = 0; i < stored.size();) {
            if (stored.compare(i, 5, "&amp;") == 0) {
                read += '&';
                i += 5;
            } else if (stored.compare(i, 4, "&lt;") == 0) {
                read += '<';
                i += 4;
            } else if (i + 7 <= stored.size() && stored[i] == '_' && (stored[i + 1] | 0x20) == 'x' &&
                       stored[i + 6] == '_' && std::isxdigit(static_cast<unsigned char>(stored[i + 2])) &&
                       std::isxdigit(static_cast<unsigned char>(stored[i + 3])) &&
                       std::isxdigit(static_cast<unsigned char>(stored[i + 4])) &&
                       std::isxdigit(static_cast<unsigned char>(stored[i + 5]))) {
                read += static_cast<char>(std::stoi(stored.substr(i + 2, 4), nullptr, 16));
                i += 7;
            } else {
                read += stored[i++];
            }
        }
        EXPECT_EQ(hexOf(read), hexOf(cases[n].first)) << stored;
    }
}

}  // namespace
}  // namespace korvane::test
