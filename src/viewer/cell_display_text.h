#pragma once

#include <QString>

#include "export/cell_table.h"

namespace korvane {
class MemoryTable;
}

namespace korvane::viewer {

// A cell's text as the grid shows and copies it: text decoded from the host ANSI code page,
// numbers as the file exports write them, pictures as their kind, "(jpg)".
QString displayText(const Cell& cell);
// The same, a floating-point number with decimals decimals (none: -1, as the exports write it).
QString displayText(const Cell& cell, int decimals);

// The decimals a field declares, which the grid shows its numbers with: a dBase N 10.2 field
// shows 2.50 and 7587152.80, so that the column's decimal points line up. -1 for a field whose
// definition names none.
int declaredDecimals(const MemoryTable& table, int field);

}  // namespace korvane::viewer
