#pragma once

#include <string>

#include "export/cell_table.h"

namespace korvane {

// Appends a number cell's text as the file exports write it: a float in the system's
// general number format (or with its fixed decimals), an integer in decimal.
void appendNumberText(std::string& out, const Cell& cell);
// The length of that text, without making it where the value allows.
std::size_t numberTextLength(const Cell& cell);

// The number of text lines a cell shows (line breaks are CR LF or LF).
int textLineCount(std::string_view text);

}  // namespace korvane
