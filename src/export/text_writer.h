#pragma once

#include <string>

#include "export/cell_table.h"

namespace korvane {

// The three strings a text export puts around values.
struct TextExportSettings {
    std::string separator;  // between the cells of a line
    std::string before;     // before each value
    std::string after;      // after each value
};

// Writes one line per row (CR LF after each): every cell as before-string, text and
// after-string; the separator between cells. With an empty separator the columns are
// aligned instead: each cell is followed by two blanks and blanks up to its column's width,
// the longest text of that column.
void writeTextFile(const CellTable& table, const std::string& fileName,
                   const TextExportSettings& settings);

}  // namespace korvane
