#pragma once

#include <string>
#include <string_view>

#include "export/cell_table.h"

namespace korvane {

class CodePageText;

// Writes the cell table as XML (styles and lines of cells) and, beside it, the XSL style
// sheet that turns that XML into the page the HTML writer makes. The style sheet has the
// target's name with the extension ".xsl".
void writeXmlFile(const CellTable& table, const std::string& fileName);

// The fixed XSLT 1.0 style sheet.
std::string_view xmlExportStyleSheet();

// Appends text as the XML cells hold it: unchanged when every character belongs to the safe
// set (blank, "!", "(" to ";", A-Z, a-z, "_"); otherwise every character, decoded by
// decoder, as a numeric character reference. Characters XML cannot carry at all (control
// characters other than tab, line feed and carriage return) become U+FFFD.
void appendXmlCellText(std::string& out, std::string_view text, const CodePageText& decoder);

}  // namespace korvane
