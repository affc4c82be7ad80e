#pragma once

#include <string>

#include "export/cell_table.h"

namespace korvane {

// Writes the cell table as an HTML page: a style sheet of ".StyleN" classes and a table of
// fixed-width cells; pictures go to the target's ".images" directory. Text is written in
// the system code page, lines end with CR LF.
void writeHtmlFile(const CellTable& table, const std::string& fileName);

// "rgb(r,g,b)" in decimal.
std::string cssColor(Color color);

}  // namespace korvane
