/*
 * Writes small tables with writeHtmlFile into a temporary directory and checks the bytes on disk,
 * either directly or after a Python helper has parsed the page. The tables come from sampleTable
 * or are built as a ListCellTable in a set order: addStyle first, since cells carry the index it
 * returns, then addRow, then the cells of that row. The expected strings pin down CRLF line ends,
 * entities, style rules and picture paths, so a layout change in the writer shows up here.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "export/export_messages.h"
#include "export/export_test_support.h"
#include "common/host_codepage.h"
#include "export/html_writer.h"

namespace korvane::test {
namespace {

// The page's title holds the target path, which a fixed golden file can't know, so the path is
// swapped for a placeholder. Each search restarts at the beginning, so target must be neither
// empty nor a part of "@TARGET@", or the loop would not end.
std::string withPlaceholder(std::string text, const std::string& target) {
    for (std::size_t at; (at = text.find(target)) != std::string::npos;) text.replace(at, target.size(), "@TARGET@");
    return text;
}

std::string parseHtml(const std::string& fileName, const std::string& attributes) {
    const auto result = runCommand(python() + " " +
                                            quoted(helperScript("parse_html.py")) + " " +
                                            quoted(fileName) + " cp1252 " + attributes);
    EXPECT_EQ(result.exitCode, 0);
    return result.output;
}

TEST(HtmlWriter, MatchesTheGoldenLayoutByteForByte) {
    TempDir dir;
    const std::string target = dir.file("orders.html");
    writeHtmlFile(sampleTable(), target);
    EXPECT_EQ(withPlaceholder(readFile(target), target),
              readFile(goldenFile("sample.html")));
}

TEST(HtmlWriter, AnHtmlParserReadsBackEveryCell) {
    TempDir dir;
    const std::string target = dir.file("orders.html");
    writeHtmlFile(sampleTable(), target);
    const std::string page = parseHtml(target, "align,class,height,width");
    EXPECT_NE(page.find("TITLE \"" + target + "\""), std::string::npos);
    EXPECT_NE(page.find("WIDTH 192\n"), std::string::npos);
    // Each entry is one line of the helper's output, where text is escaped: "\\n" here is a
    // backslash and an n. The line break added to each search stops an entry from matching the
    // start of a longer line. 1099511627776 is 2 to the power 40, more than 32 bits hold.
    for (const char* cell : {
             "CELL 0 height=0 width=80 | \"\" | None",
             "CELL 1 align=LEFT class=Style0 height=19px | \"Name\" | None",
             "CELL 2 align=LEFT class=Style1 height=17px | \"A<B & \\\"C\\\">\" | None",
             "CELL 2 align=RIGHT class=Style2 height=17px | \"1.5\" | None",
             "CELL 3 align=LEFT class=Style1 height=30px | \"first\\nsecond\" | None",
             "CELL 3 align=RIGHT class=Style2 height=30px | \"1234.50\" | None",
             "CELL 3 align=RIGHT class=Style2 height=30px | \"-7\" | None",
             "CELL 4 align=LEFT class=Style1 height=17px | \"\\u00a0\" | None",
             "CELL 4 align=RIGHT class=Style2 height=17px | \"1099511627776\" | None",
         })
        EXPECT_NE(page.find(std::string(cell) + "\n"), std::string::npos) << cell << "\n" << page;
}

TEST(HtmlWriter, AnEmptyTableGivesTheHeaderRowAndTheFullWidth) {
    TempDir dir;
    ListCellTable table({70, 30}, 1);
    table.setTextCodePage(1252);  // the 8-bit texts below
    const int style = table.addStyle(sampleStyle(Alignment::Left, true, 0xC8D0D4));
    table.addRow(19);
    for (int c = 0; c < 2; ++c) {
        Cell cell;
        cell.column = c;
        cell.style = style;
        cell.kind = CellKind::Text;
        cell.text = c == 0 ? "ID" : "NAME";
        table.addCell(cell);
    }
    const std::string target = dir.file("empty.html");
    writeHtmlFile(table, target);
    const std::string html = readFile(target);
    EXPECT_NE(html.find("<TABLE BORDER=0 CELLSPACING=0 WIDTH=100>\r\n"), std::string::npos);
    // Comparing from the first row change to the end of the file also proves that nothing, not
    // even a line break, follows the closing HTML tag. Without a row change find gives npos and
    // substr throws, which fails the test too.
    EXPECT_EQ(html.substr(html.find("</TR>\r\n<TR>")),
              "</TR>\r\n<TR>\r\n"
              "<TD NOWRAP ALIGN=LEFT CLASS=Style0 HEIGHT=19px>ID</TD>\r\n"
              "<TD NOWRAP ALIGN=LEFT CLASS=Style0 HEIGHT=19px>NAME</TD>\r\n"
              "</TR>\r\n</TABLE>\r\n</BODY>\r\n</HTML>");
}

// CRLF counts as one break, a lone LF as one too, and a lone CR stays in the text as it is, so
// "end\r" comes back unchanged.
TEST(HtmlWriter, TextKeepsItsBytesBetweenEntitiesAndLineBreaks) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain text", "plain text"},
        {"a<b>c&d\"e", "a&lt;b&gt;c&amp;d&quot;e"},
        {"one\r\ntwo\nthree\rfour", "one<BR>two<BR>three\rfour"},
        {"\r\n\r\n", "<BR><BR>"},
        {"end\r", "end\r"},
        {"&", "&amp;"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        ListCellTable table({70}, 0);
        table.setTextCodePage(1252);  // the 8-bit texts below
        const int style = table.addStyle(sampleStyle(Alignment::Left, false, 0xFFFFFF));
        table.addRow(17);
        Cell cell;
        cell.style = style;
        cell.kind = CellKind::Text;
        cell.text = c.text;
        table.addCell(cell);
        const std::string target = dir.file("t.html");
        writeHtmlFile(table, target);
        EXPECT_NE(readFile(target).find("HEIGHT=17px>" + c.shown + "</TD>\r\n"), std::string::npos) << c.shown;
    }
}

TEST(HtmlWriter, WritesPicturesToTheImagesDirectoryAndSpansAsAttributes) {
    TempDir dir;
    ListCellTable table({40, 40}, 0);
    table.setTextCodePage(1252);  // the 8-bit texts below
    const int style = table.addStyle(sampleStyle(Alignment::Center, false, 0xFFFFFF));
    table.addRow(40);
    Cell picture;
    picture.style = style;
    picture.alignment = Alignment::Center;
    picture.colSpan = 2;
    picture.rowSpan = 2;
    picture.kind = CellKind::Image;
    picture.image = {"GIF89a-bytes", "gif"};
    table.addCell(picture);
    // This row gives ROWSPAN=2 a second row to cover and gets no cells, as the picture takes both
    // its columns.
    table.addRow(40);
    const std::string target = dir.file("pics.html");
    writeHtmlFile(table, target);

    // Directory and file are named after the page, so pics.html gives pics.images/pics_1.gif, and
    // the page links to it by a path relative to itself.
    EXPECT_EQ(readFile(dir.file("pics.images/pics_1.gif")), "GIF89a-bytes");
    EXPECT_NE(readFile(target).find(
                  "<TD COLSPAN=2 ROWSPAN=2 NOWRAP ALIGN=CENTER CLASS=Style0 HEIGHT=40px>"
                  "<img src=\"pics.images/pics_1.gif\"></img></TD>\r\n"),
              std::string::npos);
}

TEST(HtmlWriter, StyleRulesFollowTheFontAndBorders) {
    TempDir dir;
    ListCellTable table({10}, 0);
    table.setTextCodePage(1252);  // the 8-bit texts below
    CellStyle style = sampleStyle(Alignment::Left, true, rgbColor(1, 2, 3));
    style.font.size = 1;
    style.font.italic = true;
    style.font.strikeOut = true;
    style.font.charset = 238;
    style.font.color = rgbColor(255, 0, 128);
    style.borders[sideIndex(BorderSide::Top)] = {false, 2, rgbColor(10, 20, 30)};
    // No row or cell uses the style: adding it is enough for its rule to be written, and as the
    // first one it is Style0.
    table.addStyle(style);
    const std::string target = dir.file("style.html");
    writeHtmlFile(table, target);
    EXPECT_NE(readFile(target).find(
                  ".Style0 { border-style: solid;padding:0px; border-left-width: 0; border-top-width: 2;"
                  " border-right-width: 0; border-bottom-width: 0; border-left-color: rgb(0,0,0);"
                  " border-top-color: rgb(10,20,30); border-right-color: rgb(0,0,0);"
                  " border-bottom-color: rgb(0,0,0); font-family: 'MS Sans Serif'; mso-font-charset: 238;"
                  " font-weight: bold; font-style: italic; text-decoration: line-through; font-size: 1pt;"
                  " color: rgb(255,0,128); background-color: rgb(1,2,3)}\r\n\r\n"),
              std::string::npos);
}

TEST(HtmlWriter, AnUncreatableTargetRaisesTheExportMessage) {
    TempDir dir;
    try {
        // The directories in this path don't exist and the writer is expected not to create them,
        // so opening the file fails.
        writeHtmlFile(sampleTable(), dir.file("missing/dir/x.html"));
        FAIL() << "no exception";
    } catch (const ExportError& e) {
        EXPECT_STREQ(e.what(), "Can't create the export output file");
    }
}

}  // namespace
}  // namespace korvane::test

namespace korvane::test {
namespace {

// The body is in the host's code page, so the title must be too: as UTF-8 it would make a
// browser take the whole page for UTF-8. Markup characters of the path are escaped.
TEST(HtmlWriter, TheTitleIsInTheBodysCodePageWithReferencesAndEscapes) {
    TempDir dir;
    setHostCodePages(1252, 850);
    const std::string folder = dir.file("R&D <dir>");
    std::filesystem::create_directory(folder);
    // The name is UTF-8: four accented Latin letters that code page 1252 has, then three Cyrillic
    // ones it lacks. The literal is split before "c" and "d" because a hex escape swallows every
    // hex digit that follows it.
    const std::string target = folder + "/\xC3\xBCn\xC3\xAF" "c\xC3\xB8" "d\xC3\xA9_\xD0\xA2\xD0\xB0\xD0\xB1.html";
    writeHtmlFile(sampleTable(), target);
    setHostCodePages(0, 0);
    const std::string page = readFile(target);
    const std::string title = page.substr(page.find("<TITLE>") + 7, page.find("</TITLE>") - page.find("<TITLE>") - 7);
    // Each Latin letter is now a single byte, such as FC for U+00FC, and each Cyrillic one a
    // decimal reference: U+0422 is 1058.
    EXPECT_EQ(title, dir.path() + "/R&amp;D &lt;dir&gt;/\xFCn\xEF" "c\xF8" "d\xE9_&#1058;&#1072;&#1073;.html");
    // Read as the code page it is in, the title is the path again.
    EXPECT_NE(parseHtml(target, "align").find("TITLE \"" + folder +
                                              "/\\u00fcn\\u00efc\\u00f8d\\u00e9_\\u0422\\u0430\\u0431.html\"\n"),
              std::string::npos);
}

}  // namespace
}  // namespace korvane::test
