/*
 * Writes cell tables as .xls workbooks and reads them back with a separate reader, Python's xlrd,
 * so that the writer is not judged by its own code. A test builds a table, passes it to
 * writeExcelFile with a target in its own temporary directory, runs a Python script on the file
 * and looks for expected lines in what it prints. Tests that need xlrd are skipped where it is not
 * installed; the comparison with the golden workbook needs no Python. Sheet names come from the
 * target's file name, so renaming a target changes the expected lines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "export/excel/excel_writer.h"
#include "export/export_test_support.h"

namespace korvane::test {
namespace {

// Standard error is merged into the output, so a Python traceback appears in the failure message.
// A failing script marks the test as failed, but the output is returned all the same and the
// caller's checks still run. The brief form is used by tests that look at sheets or merges and not
// at cells.
std::string readWithXlrd(const std::string& fileName, bool brief = false) {
    const auto result = runCommand(python() + " " +
                                            quoted(helperScript("read_xls.py")) + " " +
                                            quoted(fileName) + (brief ? " --brief" : "") + " 2>&1");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
}

// Asks the same interpreter that later runs the scripts: the import ends with exit code 0 if the
// module is found.
bool xlrdAvailable() {
    return runCommand(python() + " -c 'import xlrd' 2>/dev/null").exitCode == 0;
}

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper function it
// would leave the helper and the test would go on.
#define REQUIRE_XLRD() \
    if (!xlrdAvailable()) GTEST_SKIP() << "python3-xlrd is not installed"

// Looks for each line together with its line break, so a line that continues with more text does
// not match. Order, repetition and additional lines are not checked.
void expectLines(const std::string& output, const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        EXPECT_NE(output.find(line + "\n"), std::string::npos) << line << "\n--- in ---\n" << output;
}

// Decimals of -1 give the General format and two decimals give 0.00. The integer 42 is read back
// as 42.0, and 1099511627776.0 is 1 shifted left by 40, too large for 32 bits. Column widths count
// 1/256 of a character 7 pixels wide: 80 * 256 / 7 rounds to 2926 and 48 * 256 / 7 to 1755. Row
// heights are 15 twips a pixel, so 30 pixels give 450.
TEST(ExcelWriter, XlrdFindsTheSheetCellsFormatsWidthsAndHeights) {
    REQUIRE_XLRD();
    TempDir dir;
    const std::string target = dir.file("orders.xls");
    writeExcelFile(sampleTable(), target, {});
    expectLines(readWithXlrd(target),
                {
                    "SHEET 0 \"orders\" 4 3",
                    "COLWIDTH 0 0 2926",  // 80 pixels
                    "COLWIDTH 0 2 1755",  // 48 pixels
                    "ROWHEIGHT 0 0 285",  // 19 pixels in twips
                    "ROWHEIGHT 0 2 450",
                    "CELL 0 0 0 text \"Name\" font=MS Sans Serif/8/#000000/bold fill=#D4D0C8 align=left format=\"General\"",
                    "CELL 0 1 0 text \"A<B & \\\"C\\\">\" font=MS Sans Serif/8/#000000 fill=#FFFFFF align=left format=\"General\"",
                    "CELL 0 1 1 number 1.5 font=MS Sans Serif/8/#000000 fill=#FFFFFF align=right format=\"General\"",
                    "CELL 0 1 2 number 42.0 font=MS Sans Serif/8/#000000 fill=#FFFFFF align=right format=\"General\"",
                    "CELL 0 2 0 text \"first\\r\\nsecond\" font=MS Sans Serif/8/#000000 fill=#FFFFFF align=left format=\"General\"",
                    "CELL 0 2 1 number 1234.5 font=MS Sans Serif/8/#000000 fill=#FFFFFF align=right format=\"0.00\"",
                    "CELL 0 2 2 number -7.0 font=MS Sans Serif/8/#000000 fill=#FFFFFF align=right format=\"General\"",
                    "CELL 0 3 0 blank \"\" font=MS Sans Serif/8/#000000 fill=#FFFFFF align=left format=\"General\"",
                    "CELL 0 3 2 number 1099511627776.0 font=MS Sans Serif/8/#000000 fill=#FFFFFF align=right format=\"General\"",
                });
}

TEST(ExcelWriter, MatchesTheGoldenWorkbookByteForByte) {
    TempDir dir;
    const std::string target = dir.file("orders.xls");
    writeExcelFile(sampleTable(), target, {});
    EXPECT_EQ(readFile(target), readFile(goldenFile("sample.xls")));
}

// Bytes in code page 1250 must reach the reader as the right Unicode characters, and both colours
// must come back exact rather than as the nearest entry of a fixed palette.
TEST(ExcelWriter, TextsOfTheTablesCodePageAndColoursOutsideThePaletteSurvive) {
    REQUIRE_XLRD();
    TempDir dir;
    ListCellTable table({64}, 0);
    table.setTextCodePage(1250);
    CellStyle style = sampleStyle(Alignment::Left, false, rgbColor(0x12, 0x34, 0x56));
    style.font.charset = 238;  // East European: code page 1250
    style.font.color = rgbColor(0xAB, 0xCD, 0xEF);
    const int s = table.addStyle(style);
    table.addRow(17);
    Cell cell;
    cell.style = s;
    cell.kind = CellKind::Text;
    // The literal is split after \xE8 because a hex escape takes in as many hex digits as follow,
    // and the next letter, e, is one.
    cell.text = "\x8A" "koda \xE8" "e\x9Atina";  // "Škoda čeština" in 1250
    table.addCell(cell);
    writeExcelFile(table, dir.file("cz.xls"), {});
    expectLines(readWithXlrd(dir.file("cz.xls")),
                {"CELL 0 0 0 text \"\\u0160koda \\u010de\\u0161tina\" font=MS Sans Serif/8/#ABCDEF "
                 "fill=#123456 align=left format=\"General\""});
}

// The first 1100 rows each merge columns 0 and 1, and one more row adds a cell in column 2. A
// MERGE line gives sheet, first and last row, first and last column. Rows 1023 and 1024 hold the
// 1024th and 1025th range, so a range lost around that point shows up.
TEST(ExcelWriter, SpannedCellsBecomeMergedRanges) {
    REQUIRE_XLRD();
    TempDir dir;
    ListCellTable table({20, 20, 20}, 0);
    table.setTextCodePage(1252);  // the 8-bit texts below
    const int s = table.addStyle(sampleStyle(Alignment::Left, false, 0xFFFFFF));
    for (int r = 0; r < 1100; ++r) {
        table.addRow(17);
        Cell wide;
        wide.style = s;
        wide.colSpan = 2;
        wide.kind = CellKind::Integer;
        wide.integer = r;
        table.addCell(wide);
    }
    table.addRow(17);
    Cell tall;
    tall.column = 2;
    // Row 1100 is the table's last, so a span of 3 reaches rows 1101 and 1102, which the table
    // does not have.
    tall.rowSpan = 3;
    tall.style = s;
    table.addCell(tall);
    writeExcelFile(table, dir.file("merged.xls"), {});
    const std::string out = readWithXlrd(dir.file("merged.xls"), true);
    // 1100 ranges take two records; the range running past the last row is kept whole.
    expectLines(out, {"MERGE 0 0 0 0 1", "MERGE 0 1023 1023 0 1", "MERGE 0 1024 1024 0 1",
                      "MERGE 0 1099 1099 0 1", "MERGE 0 1100 1102 2 2"});
}

// Builds a table with one header row of captions C0, C1 and so on. A cell holds record * 100 +
// column, so a value tells where it came from: 201 is record 2, column 1. This stays unambiguous
// up to 100 columns.
ListCellTable numberedRows(int columns, int dataRows) {
    std::vector<int> widths(static_cast<std::size_t>(columns), 30);
    ListCellTable table(widths, 1);
    table.setTextCodePage(1252);  // the 8-bit texts below
    const int s = table.addStyle(sampleStyle(Alignment::Right, false, 0xFFFFFF));
    table.addRow(17);
    for (int c = 0; c < columns; ++c) {
        Cell caption;
        caption.column = c;
        caption.style = s;
        caption.kind = CellKind::Text;
        const std::string text = "C" + std::to_string(c);
        caption.text = text;
        table.addCell(caption);
    }
    for (int r = 0; r < dataRows; ++r) {
        table.addRow(17);
        for (int c = 0; c < columns; ++c) {
            Cell cell;
            cell.column = c;
            cell.style = s;
            cell.kind = CellKind::Integer;
            cell.integer = r * 100 + c;
            table.addCell(cell);
        }
    }
    return table;
}

// Seven records at three a sheet make three bands of rows, and three columns at two a sheet make
// two parts, hence six sheets. The column parts of a band come before the next band: sheets 0 and
// 1 hold records 0 to 2, sheets 2 and 3 records 3 to 5, sheets 4 and 5 record 6. The header is
// repeated on each, so sheet 5 has C2 above 602.
TEST(ExcelWriter, RowsAndColumnsBeyondASheetGoOnInFurtherSheets) {
    REQUIRE_XLRD();
    TempDir dir;
    ExcelLimits limits;
    limits.rowsPerSheet = 4;  // header + 3 records per sheet
    limits.columnsPerSheet = 2;
    writeExcelFile(numberedRows(3, 7), dir.file("big.xls"), {}, limits);
    const std::string out = readWithXlrd(dir.file("big.xls"));
    expectLines(out, {
                         "SHEET 0 \"big\" 4 2", "SHEET 1 \"big_2\" 4 1", "SHEET 2 \"big_3\" 4 2",
                         "SHEET 3 \"big_4\" 4 1", "SHEET 4 \"big_5\" 2 2", "SHEET 5 \"big_6\" 2 1",
                     });
    EXPECT_EQ(out.find("SHEET 6"), std::string::npos);
    // The closing space ends the value, so that 2.0 is not found at the start of a longer number;
    // the style and format after it are left open.
    auto value = [](int sheet, int row, int column, const std::string& v) {
        return "CELL " + std::to_string(sheet) + " " + std::to_string(row) + " " + std::to_string(column) +
               " " + v + " ";
    };
    for (const std::string& cell : {
             value(0, 0, 0, "text \"C0\""), value(0, 3, 1, "number 201.0"),
             value(1, 0, 0, "text \"C2\""), value(1, 1, 0, "number 2.0"),
             value(2, 0, 1, "text \"C1\""), value(2, 1, 0, "number 300.0"),
             value(5, 0, 0, "text \"C2\""), value(5, 1, 0, "number 602.0"),
         })
        EXPECT_NE(out.find(cell), std::string::npos) << cell;
}

// Excel holds at most 32767 characters in a cell. The cut is reported once, and the message counts
// rows and columns from 1 while the reader's lines count from 0.
TEST(ExcelWriter, LongTextsAreCutToTheCellLimitAndReported) {
    REQUIRE_XLRD();
    TempDir dir;
    ListCellTable table({30}, 0);
    table.setTextCodePage(1252);  // the 8-bit texts below
    const int s = table.addStyle(sampleStyle(Alignment::Left, false, 0xFFFFFF));
    const std::string longText(40000, 'x');
    table.addRow(17);
    Cell cell;
    cell.style = s;
    cell.kind = CellKind::Text;
    cell.text = longText;
    table.addCell(cell);
    std::vector<std::string> warnings;
    writeExcelFile(table, dir.file("long.xls"), [&](const std::string& m) { warnings.push_back(m); });
    // Stops the test on a wrong count, since the next line reads the first element.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Text of 40000 characters cut to 32767 in worksheet \"long\", row 1, column 1");
    expectLines(readWithXlrd(dir.file("long.xls")), {"CELL 0 0 0 text \"" + std::string(32767, 'x') + "\" "
                                                 "font=MS Sans Serif/8/#000000 fill=#FFFFFF align=left format=\"General\""});
}

// Past 65,536 rows at the real limits, with strings enough to need continued string
// records and a file large enough for the allocation table's extension sectors.
TEST(ExcelWriter, ALargeTableOpensWithItsRowsOnTwoSheets) {
    REQUIRE_XLRD();
    TempDir dir;
    ListCellTable table({100}, 1);
    table.setTextCodePage(1252);  // the 8-bit texts below
    const int s = table.addStyle(sampleStyle(Alignment::Left, false, 0xFFFFFF));
    table.addRow(17);
    Cell caption;
    caption.style = s;
    caption.kind = CellKind::Text;
    caption.text = "TEXT";
    table.addCell(caption);
    for (int r = 0; r < 70000; ++r) {
        table.addRow(17);
        Cell cell;
        cell.style = s;
        cell.kind = CellKind::Text;
        // The number makes each text different, so no two records can share a string, and odd
        // records end in a character outside ASCII. At about 112 bytes a text, 70000 of them come
        // to some 7.8 million bytes.
        const std::string text = "record " + std::to_string(r) + std::string(100, r % 2 ? '\xE9' : 'a');
        cell.text = text;
        table.addCell(cell);
    }
    const std::string target = dir.file("large.xls");
    writeExcelFile(table, target, {});
    // A compound file's header has room for 109 allocation table sectors. With 512-byte sectors
    // each covers 128 sectors or 64 KiB, together about 6.8 MiB, so a file above 7 MiB needs
    // extension sectors.
    ASSERT_GT(std::filesystem::file_size(target), 7u * 1024 * 1024);
    const auto result = runCommand(
        python() + " -c \"import sys, xlrd; b = xlrd.open_workbook(sys.argv[1]); "
                            "[print(s.name, s.nrows, s.cell_value(0, 0), s.cell_value(s.nrows - 1, 0)[:12]) "
                            "for s in b.sheets()]\" " +
        quoted(target));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // The header takes one row on each sheet: the first holds records 0 to 65534 below it, the
    // second the remaining 4465, which makes 4466 rows.
    EXPECT_EQ(result.output, "large 65536 TEXT record 65534\nlarge_2 4466 TEXT record 69999\n");
}

// The old content is 1 MiB of filler, much more than the sample needs, so a writer that left the
// tail of the old file in place would fail the size check.
TEST(ExcelWriter, AnExistingFileIsReplacedWhole) {
    REQUIRE_XLRD();
    TempDir dir;
    const std::string target = dir.file("old.xls");
    writeFile(target, std::string(1 << 20, 'z'));
    writeExcelFile(sampleTable(), target, {});
    EXPECT_LT(std::filesystem::file_size(target), 1u << 20);
    expectLines(readWithXlrd(target, true), {"SHEET 0 \"old\" 4 3"});
}

// Excel allows 31 characters in a sheet name and no square brackets, which become underscores. The
// first name is cut to 31; for the second the base is cut to 29 so that _2 still fits. Two rows a
// sheet leave one record below the repeated header, so two records need two sheets.
TEST(ExcelWriter, SheetNamesKeepToTheirLengthAndCharacters) {
    REQUIRE_XLRD();
    TempDir dir;
    ExcelLimits limits;
    limits.rowsPerSheet = 2;
    const std::string target = dir.file("a very long table name [with] brackets.xls");
    writeExcelFile(numberedRows(1, 2), target, {}, limits);
    expectLines(readWithXlrd(target, true),
                {"SHEET 0 \"a very long table name _with_ b\" 2 1", "SHEET 1 \"a very long table name _with__2\" 2 1"});
}

}  // namespace
}  // namespace korvane::test
