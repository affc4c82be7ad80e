#pragma once

#include <filesystem>
#include <string>

#include "export/cell_table.h"
#include "export/list_cell_table.h"
#include "export/xlsx_writer.h"
#include "support/files.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace korvane::test {

// The system's Python, which carries the distribution's xlrd.
inline std::string python() {
    // Prefers the fixed path so that another python3 found earlier on the PATH, perhaps without
    // xlrd, is not picked.
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// Single quotes keep the shell from expanding anything in the text; the text must not contain a
// single quote itself.
inline std::string quoted(const std::string& text) { return "'" + text + "'"; }

inline std::string helperScript(const std::string& name) { return sourcePath("tests/export/" + name); }

// Every record of view written as a workbook within limits, as a grid export writes one.
inline void writeViewAsXlsx(const GridView& view, const std::string& fileName, const ExportWarning& warn,
                            const XlsxLimits& limits = {}) {
    XlsxTableWriter writer({fileName, {}, warn}, limits);
    writer.begin({view});
    writer.write(viewBatch(view, true));
    writer.finish();
}

inline std::string goldenFile(const std::string& name) { return testDataPath("export/" + name); }

// The styles of a small grid: a bold grey header and left / right aligned content.
struct SampleStyles {
    int header, text, number;
};

// The font is the same for each style apart from bold; a test that needs another charset or colour
// sets it on the result.
inline CellStyle sampleStyle(Alignment alignment, bool bold, Color background) {
    CellStyle style;
    style.alignment = alignment;
    style.font = {"MS Sans Serif", 0, 8, rgbColor(0, 0, 0), bold, false, false, false};
    style.brushBkColor = background;
    return style;
}

// Header "Name | Amount | Count" and three records: markup characters, a two-line memo with
// a currency amount, and a record whose name is empty.
inline ListCellTable sampleTable() {
    // Column widths in pixels, then the number of header rows.
    ListCellTable table({80, 64, 48}, 1);
    table.setTextCodePage(1252);  // the 8-bit texts below
    const int header = table.addStyle(sampleStyle(Alignment::Left, true, rgbColor(212, 208, 200)));
    const int text = table.addStyle(sampleStyle(Alignment::Left, false, rgbColor(255, 255, 255)));
    const int number = table.addStyle(sampleStyle(Alignment::Right, false, rgbColor(255, 255, 255)));
    auto textCell = [](int column, std::string_view value, int style) {
        Cell cell;
        cell.column = column;
        cell.style = style;
        cell.kind = CellKind::Text;
        cell.text = value;
        return cell;
    };
    // Decimals of -1 leave the number of places open, as for 1.5; 2 asks for exactly two, as for
    // 1234.5.
    auto floatCell = [&](int column, double value, int decimals) {
        Cell cell;
        cell.column = column;
        cell.style = number;
        cell.alignment = Alignment::Right;
        cell.kind = CellKind::Float;
        cell.number = value;
        cell.decimals = decimals;
        return cell;
    };
    auto integerCell = [&](int column, std::int64_t value) {
        Cell cell;
        cell.column = column;
        cell.style = number;
        cell.alignment = Alignment::Right;
        cell.kind = CellKind::Integer;
        cell.integer = value;
        return cell;
    };
    table.addRow(19);
    table.addCell(textCell(0, "Name", header));
    table.addCell(textCell(1, "Amount", header));
    table.addCell(textCell(2, "Count", header));
    table.addRow(17);
    table.addCell(textCell(0, "A<B & \"C\">", text));
    table.addCell(floatCell(1, 1.5, -1));
    table.addCell(integerCell(2, 42));
    table.addRow(30);
    table.addCell(textCell(0, "first\r\nsecond", text));
    table.addCell(floatCell(1, 1234.5, 2));
    table.addCell(integerCell(2, -7));
    table.addRow(17);
    // The kind is left at its default, so the cell has a style but no content and comes out as a
    // blank.
    Cell empty;
    empty.column = 0;
    empty.style = text;
    table.addCell(empty);
    table.addCell(floatCell(1, 0.25, -1));
    // 2 to the power of 40 does not fit a 32-bit integer, which shows whether a writer keeps the
    // full value.
    table.addCell(integerCell(2, 1LL << 40));
    return table;
}

}  // namespace korvane::test
