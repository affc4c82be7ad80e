#include "export/cell_text.h"

#include <charconv>

#include "common/system_formats.h"

namespace korvane {

void appendNumberText(std::string& out, const Cell& cell) {
    if (cell.kind == CellKind::Integer) {
        char text[24];
        const auto result = std::to_chars(text, text + sizeof text, cell.integer);
        out.append(text, result.ptr);
    } else if (cell.kind == CellKind::Float) {
        const char separator = SystemFormats::current().decimalSeparator;
        if (cell.decimals >= 0)
            appendFloatFixed(out, cell.number, cell.decimals, separator);
        else
            appendFloatGeneral(out, cell.number, separator);
    }
}

std::size_t numberTextLength(const Cell& cell) {
    if (cell.kind == CellKind::Integer) {
        char text[24];
        return static_cast<std::size_t>(std::to_chars(text, text + sizeof text, cell.integer).ptr - text);
    }
    if (cell.kind == CellKind::Float)
        return cell.decimals >= 0 ? floatFixedLength(cell.number, cell.decimals) : floatGeneralLength(cell.number);
    return 0;
}

int textLineCount(std::string_view text) {
    int lines = 1;
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) ++lines;
    return lines;
}

}  // namespace korvane
