/*
 * Checks the XML export and the style sheet written beside it. Exact comparisons cover the whole
 * sample file, the encoding of cell text, the cell lines and the document head. The last test
 * joins the pieces: an XSLT processor applies the written style sheet to the written XML, and the
 * resulting page must match the one the HTML writer makes from the same table.
 */
#include <gtest/gtest.h>

#include "encoding/code_page_text.h"
#include "export/export_test_support.h"
#include "export/html_writer.h"
#include "export/xml_writer.h"

namespace korvane::test {
namespace {

// The search restarts from the beginning after each replacement, so the target must be neither
// empty nor part of "@TARGET@", or the loop would not end.
std::string withPlaceholder(std::string text, const std::string& target) {
    for (std::size_t at; (at = text.find(target)) != std::string::npos;) text.replace(at, target.size(), "@TARGET@");
    return text;
}

TEST(XmlWriter, MatchesTheGoldenLayoutByteForByte) {
    TempDir dir;
    const std::string target = dir.file("orders.xml");
    writeXmlFile(sampleTable(), target);
    // The XML holds the full path of its style sheet, which changes with the temporary directory,
    // so that path is masked before the comparison.
    EXPECT_EQ(withPlaceholder(readFile(target), dir.path()),
              readFile(goldenFile("sample.xml")));
    EXPECT_EQ(readFile(dir.file("orders.xsl")), xmlExportStyleSheet());
}

struct CellTextCase {
    const char* name;
    std::string text;
    int codePage;
    std::string expected;
};

class XmlCellText : public ::testing::TestWithParam<CellTextCase> {};

TEST_P(XmlCellText, SafeTextStaysOtherTextBecomesReferences) {
    const CellTextCase& c = GetParam();
    CodePageText decoder(c.codePage);
    // Starting with text already in the buffer shows that the encoder appends to it and leaves it
    // as it was.
    std::string out = "<CELL>";
    XmlCellEncoder(decoder).append(out, c.text);
    EXPECT_EQ(out, "<CELL>" + c.expected);
}

// The choice is made for the whole text, not for each character: "Az 09" stays as it is, but a
// single "?" turns "ok?" entirely into references. The numbers are Unicode code points in decimal,
// reached through the code page, so the two bytes 82 A0 in 932 become the one reference 12354. A
// control character becomes 65533, the replacement character, while CR and LF keep their own
// numbers.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlCellText,
    ::testing::Values(
        CellTextCase{"SafeSet", "Az 09!()*+,-./:;_", 1252, "Az 09!()*+,-./:;_"},
        CellTextCase{"LessThanAndAmpersand", "a<b&c", 1252, "&#97;&#60;&#98;&#38;&#99;"},
        CellTextCase{"Quote", "\"", 1252, "&#34;"},
        CellTextCase{"QuestionMarkIsNotSafe", "ok?", 1252, "&#111;&#107;&#63;"},
        CellTextCase{"EuroIn1252", "\x80", 1252, "&#8364;"},
        CellTextCase{"CaronSIn1250", "\x8A", 1250, "&#352;"},
        CellTextCase{"CyrillicIn1251", "\xC0", 1251, "&#1040;"},
        CellTextCase{"HiraganaIn932", "\x82\xA0", 932, "&#12354;"},
        CellTextCase{"LineBreaksKept", "x\r\ny", 1252, "&#120;&#13;&#10;&#121;"},
        CellTextCase{"ControlCharacterReplaced", std::string("a\x01", 2), 1252, "&#97;&#65533;"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XmlWriter, CellLinesCarryWidthAlignSpansAndStyle) {
    TempDir dir;
    ListCellTable table({30, 20}, 0);
    table.setTextCodePage(1252);  // the 8-bit texts below
    const int style = table.addStyle(sampleStyle(Alignment::Right, false, 0xFFFFFF));
    table.addRow(17);
    Cell spanned;
    spanned.colSpan = 2;
    spanned.rowSpan = 3;
    spanned.style = style;
    // The cell's own alignment must win over the right alignment of its style.
    spanned.alignment = Alignment::Center;
    table.addCell(spanned);
    const std::string target = dir.file("span.xml");
    writeXmlFile(table, target);
    const std::string xml = readFile(target);
    // The first LINE only carries the column widths, with height 0, and is not counted in
    // RowCount. The spanning cell's width is 30 + 20 = 50, its row span is written as set although
    // the table has one row, and a cell without text is written as a dot.
    EXPECT_NE(xml.find("<LINES ColCount=\"2\" RowCount=\"1\">\r\n<LINE>\r\n"
                       "<CELL Width=\"30\" Height=\"0\">\r\n</CELL>\r\n"
                       "<CELL Width=\"20\" Height=\"0\">\r\n</CELL>\r\n</LINE>\r\n"
                       "<LINE>\r\n<CELL Width=\"50\" Align=\"center\" ColSpan=\"2\" RowSpan=\"3\""
                       " StyleClass=\"0\">.</CELL>\r\n</LINE></LINES></CACHE>"),
              std::string::npos)
        << xml;
}

TEST(XmlWriter, TheExtensionSetsTheStyleSheetNameAndItsFullPath) {
    TempDir dir;
    const std::string target = dir.file("data.xml");
    writeXmlFile(sampleTable(), target);
    const std::string xml = readFile(target);
    EXPECT_EQ(xml.substr(0, xml.find("<STYLES>")),
              "<?xml version=\"1.0\"?>\r\n<?xml-stylesheet type=\"text/xsl\" href=\"" + dir.file("data.xsl") +
                  "\"?>\r\n<CACHE>\r\n<TITLE>data</TITLE>\r\n");
}

// The style sheet applied by an independent XSLT processor gives the page the HTML writer
// writes: the same style rules, and every cell with the same text, alignment, class and spans.
TEST(XmlWriter, XsltprocTurnsTheXmlIntoTheHtmlWritersPage) {
    if (runCommand("command -v xsltproc >/dev/null").exitCode != 0) GTEST_SKIP() << "no xsltproc";
    TempDir dir;
    ListCellTable table = sampleTable();
    table.addRow(17);
    Cell wide;
    wide.colSpan = 3;
    wide.style = 1;
    wide.kind = CellKind::Text;
    // The question mark forces the whole text into references, so the line break and the accented
    // letter must survive both the encoding and the transformation.
    wide.text = "x\ny \xE9 ?";
    table.addCell(wide);
    // Also writes t.xsl, which the xsltproc call below needs.
    writeXmlFile(table, dir.file("t.xml"));
    writeHtmlFile(table, dir.file("t.html"));
    ASSERT_EQ(runCommand("xsltproc -o " + quoted(dir.file("xslt.html")) + " " +
                                  quoted(dir.file("t.xsl")) + " " + quoted(dir.file("t.xml")))
                  .exitCode,
              0);

    const std::string parser = python() + " " + quoted(helperScript("parse_html.py"));
    const std::string attributes = " align,class,colspan,rowspan";
    // The two pages are encoded differently, so each is parsed with its own encoding before they
    // are compared.
    const auto fromHtml = runCommand(parser + " " + quoted(dir.file("t.html")) + " cp1252" + attributes);
    const auto fromXslt = runCommand(parser + " " + quoted(dir.file("xslt.html")) + " utf-8" + attributes);
    ASSERT_EQ(fromHtml.exitCode, 0);
    ASSERT_EQ(fromXslt.exitCode, 0);
    // Everything after the title: the title is the full path in HTML and the name in XML.
    auto body = [](const std::string& page) { return page.substr(page.find("\nSTYLE")); };
    EXPECT_EQ(body(fromXslt.output), body(fromHtml.output));
    // Equal pages could both have lost the text, so the added row is also looked for by its
    // content.
    EXPECT_NE(fromXslt.output.find("| \"x\\ny \\u00e9 ?\" |"), std::string::npos) << fromXslt.output;
}

}  // namespace
}  // namespace korvane::test
