/*
 * Checks the plain-text export against exact file contents. Small in-memory tables are written to
 * a temporary directory and read back whole, so padding, separators and CR LF line ends all count.
 * One parameterised test runs the same two rows through different settings, another compares the
 * sample table with a golden file, and the last covers a cell that spans two columns.
 */
#include <gtest/gtest.h>

#include "export/export_test_support.h"
#include "export/text_writer.h"

namespace korvane::test {
namespace {

ListCellTable twoColumns(const std::vector<std::pair<std::string, std::string>>& rows) {
    ListCellTable table({50, 50}, 0);
    table.setTextCodePage(1252);  // the 8-bit texts below
    const int style = table.addStyle(sampleStyle(Alignment::Left, false, 0xFFFFFF));
    for (const auto& [left, right] : rows) {
        table.addRow(17);
        for (int c = 0; c < 2; ++c) {
            Cell cell;
            cell.column = c;
            cell.style = style;
            cell.kind = CellKind::Text;
            cell.text = c == 0 ? left : right;
            table.addCell(cell);
        }
    }
    return table;
}

struct TextCase {
    const char* name;
    TextExportSettings settings;
    std::string expected;
};

class TextWriterLayout : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextWriterLayout, LinesFollowSeparatorStringsAndPadding) {
    TempDir dir;
    const std::string target = dir.file("t.txt");
    // The second column's longest value is "x", so it is padded to 1 + 2 = 3 characters and its
    // empty cell becomes three blanks.
    writeTextFile(twoColumns({{"ab", "x"}, {"abcde", ""}}), target, GetParam().settings);
    EXPECT_EQ(readFile(target), GetParam().expected);
}

// The settings are, in order, the separator, the string before each value and the string after it.
// A single blank already counts as a separator, so "ab x" gets no padding.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextWriterLayout,
    ::testing::Values(
        // A 2-character value in a column whose longest value has 5 gets 2 + 3 blanks.
        TextCase{"BatchPadsColumns", {"", "", ""}, "ab     x  \r\nabcde     \r\n"},
        TextCase{"WindowBeforeString", {"", "|", ""}, "|ab     |x  \r\n|abcde  |   \r\n"},
        TextCase{"SeparatorMeansNoPadding", {";", "\"", "\""}, "\"ab\";\"x\"\r\n\"abcde\";\"\"\r\n"},
        TextCase{"BlankSeparator", {" ", "", ""}, "ab x\r\nabcde \r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextWriter, MatchesTheGoldenLayoutByteForByte) {
    TempDir dir;
    const std::string target = dir.file("orders.txt");
    writeTextFile(sampleTable(), target, {});
    EXPECT_EQ(readFile(target), readFile(goldenFile("sample.txt")));
}

TEST(TextWriter, ASpanningCellSharesItsLengthAmongItsColumns) {
    TempDir dir;
    ListCellTable table({10, 10}, 0);
    table.setTextCodePage(1252);  // the 8-bit texts below
    const int style = table.addStyle(sampleStyle(Alignment::Left, false, 0xFFFFFF));
    table.addRow(17);
    Cell wide;
    wide.colSpan = 2;
    wide.style = style;
    wide.kind = CellKind::Text;
    wide.text = "123456";
    table.addCell(wide);
    table.addRow(17);
    for (int c = 0; c < 2; ++c) {
        Cell cell;
        cell.column = c;
        cell.style = style;
        cell.kind = CellKind::Text;
        cell.text = "a";
        table.addCell(cell);
    }
    const std::string target = dir.file("span.txt");
    // The two closing blanks are added once per cell, not per column: the spanning cell takes 3 +
    // 3 + 2 = 8 characters, while the two cells below take 3 + 2 each, 10 in all.
    writeTextFile(table, target, {});
    // Each column is 3 wide (6 / 2); the spanning cell pads up to both of them.
    EXPECT_EQ(readFile(target), "123456  \r\na    a    \r\n");
}

}  // namespace
}  // namespace korvane::test
