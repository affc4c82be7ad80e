#include "export/text_writer.h"

#include <algorithm>
#include <vector>

#include "encoding/code_page_text.h"
#include "export/cell_text.h"
#include "export/output_file.h"
#include "export/text_lines.h"

namespace korvane {
namespace {

// The text a cell shows in a text file: text as it is, numbers formatted, nothing else.
std::string_view cellText(const Cell& cell, std::string& scratch) {
    switch (cell.kind) {
        case CellKind::Text: return cell.text;
        case CellKind::Float:
        case CellKind::Integer:
            scratch.clear();
            appendNumberText(scratch, cell);
            return scratch;
        case CellKind::Empty:
        case CellKind::Image: break;
    }
    return {};
}

// How wide a text stands in the file: its bytes in an 8-bit page, its characters in UTF-8.
std::size_t shownWidth(std::string_view text, bool utf8) { return utf8 ? utf8CharacterCount(text) : text.size(); }

// The longest text of each column; a cell spanning n columns adds its length divided by
// n to each of them.
std::vector<std::size_t> measureColumns(const CellTable& table, bool utf8) {
    std::vector<std::size_t> widths(static_cast<std::size_t>(std::max(table.columnCount(), 0)), 0);
    if (table.longestTexts(widths)) return widths;
    std::string scratch;
    table.forEachRow([&](std::int64_t, const CellRow& row) {
        for (const Cell& cell : row.cells) {
            const std::size_t span = static_cast<std::size_t>(std::max(cell.colSpan, 1));
            const std::size_t share = shownWidth(cellText(cell, scratch), utf8) / span;
            for (std::size_t c = static_cast<std::size_t>(cell.column);
                 c < static_cast<std::size_t>(cell.column) + span && c < widths.size(); ++c)
                widths[c] = std::max(widths[c], share);
        }
    });
    return widths;
}

std::size_t spannedWidth(const std::vector<std::size_t>& widths, const Cell& cell) {
    std::size_t width = 0;
    for (int c = cell.column; c < cell.column + cell.colSpan; ++c)
        if (c >= 0 && static_cast<std::size_t>(c) < widths.size()) width += widths[static_cast<std::size_t>(c)];
    return width;
}

}  // namespace

void writeTextFile(const CellTable& table, const std::string& fileName,
                   const TextExportSettings& settings) {
    OutputFile out(fileName);
    const bool pad = settings.separator.empty();
    const bool utf8 = table.textCodePage() == kUtf8CodePage;
    const std::vector<std::size_t> widths = pad ? measureColumns(table, utf8) : std::vector<std::size_t>();
    TextLines lines(out, settings, widths, utf8, static_cast<std::size_t>(std::max(table.columnCount(), 0)));
    if (table.writeTextLines(lines)) {
        out.close();
        return;
    }
    std::string scratch;
    // Pieces go straight into the file's buffer: no line is assembled first.
    // Most exports put nothing around the values.
    const bool bare = settings.before.empty() && settings.after.empty() && pad;
    table.forEachRow([&](std::int64_t, const CellRow& row) {
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            const Cell& cell = row.cells[i];
            const std::string_view text = cellText(cell, scratch);
            if (bare) {
                out.write(text);
            } else {
                out.write(settings.before);
                out.write(text);
                out.write(settings.after);
                if (i + 1 < row.cells.size()) out.write(settings.separator);
            }
            if (pad) {
                const std::size_t width = spannedWidth(widths, cell);
                const std::size_t shown = shownWidth(text, utf8);
                out.put(2 + (width > shown ? width - shown : 0), ' ');
            }
        }
        out.write(std::string_view("\r\n"));
    });
    out.close();
}

}  // namespace korvane
