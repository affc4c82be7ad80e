#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/cell_table.h"

namespace korvane {

class CodePageText;

// Writes the cell table as XML (styles and lines of cells) and, beside it, the XSL style
// sheet that turns that XML into the page the HTML writer makes. The style sheet has the
// target's name with the extension ".xsl".
void writeXmlFile(const CellTable& table, const std::string& fileName);

// The fixed XSLT 1.0 style sheet.
std::string_view xmlExportStyleSheet();

// Text as the XML cells hold it: unchanged when every character belongs to the safe set
// (blank, "!", "(" to ";", A-Z, a-z, "_"); otherwise every character, decoded by the code
// page, as a numeric character reference. Characters XML cannot carry at all (control
// characters other than tab, line feed and carriage return) become U+FFFD.
class XmlCellEncoder {
public:
    // decoder must outlive this encoder.
    explicit XmlCellEncoder(const CodePageText& decoder);
    void append(std::string& out, std::string_view text) const;

private:
    // The longest reference of a character of a single-byte code page: "&#65535;".
    static constexpr std::size_t kReferenceSize = 8;
    struct ByteReference {
        char text[kReferenceSize];
        std::uint8_t length;
    };

    const CodePageText& decoder_;
    // Single-byte code pages only: each byte's reference, made once.
    std::vector<ByteReference> byteReferences_;
};

}  // namespace korvane
