#pragma once

#include <QString>

#include "export/cell_table.h"

namespace korvane::viewer {

// A cell's text as the grid shows and copies it: text decoded from the host ANSI code page,
// numbers as the file exports write them, pictures as their kind, "(jpg)".
QString displayText(const Cell& cell);

}  // namespace korvane::viewer
