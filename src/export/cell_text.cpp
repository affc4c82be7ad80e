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
        out += cell.decimals >= 0 ? formatFloatFixed(cell.number, cell.decimals)
                                  : formatFloatGeneral(cell.number);
    }
}

int textLineCount(std::string_view text) {
    int lines = 1;
    for (const char c : text)
        if (c == '\n') ++lines;
    return lines;
}

}  // namespace korvane
