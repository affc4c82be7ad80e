/*
 * Streams a cell table into an XML file and writes the matching style sheet beside it.
 * writeXmlFile puts out the head with the styles, then a sizing line with the column widths, then
 * the rows, which table.formatRows has made by XmlRowFormatter objects. Cells refer to styles by
 * their index in table.styles(), so the styles and the cells must come from the same table. Cell
 * text goes through XmlCellEncoder, which copies plain text and turns the rest into numeric
 * references, while names and paths only have their markup characters replaced.
 */
#include "export/xml_writer.h"

#include <array>
#include <charconv>
#include <cstring>
#include <map>
#include <memory>

#include "common/file_names.h"
#include "export/cell_openings.h"
#include "export/cell_text.h"
#include "encoding/code_page_text.h"
#include "export/export_paths.h"
#include "export/html_writer.h"
#include "export/image_files.h"
#include "export/output_file.h"

namespace korvane {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// The range from the opening bracket to the semicolon takes in the digits and . , - / : but leaves
// out the ampersand, both quotes and the angle brackets, so text of these characters can stand in
// XML unescaped.
constexpr bool isSafeCharacter(unsigned char c) {
    return c == ' ' || c == '!' || (c >= '(' && c <= ';') || (c >= 'A' && c <= 'Z') ||
           (c >= 'a' && c <= 'z') || c == '_';
}

// The table is worked out at compile time, so testing a byte costs one lookup. The index is cast
// to unsigned char where it is used, since a negative char would read before the array.
constexpr std::array<bool, 256> kSafeBytes = [] {
    std::array<bool, 256> safe{};
    for (int c = 0; c < 256; ++c) safe[static_cast<std::size_t>(c)] = isSafeCharacter(static_cast<unsigned char>(c));
    return safe;
}();

// Tests bytes, not decoded characters. A single byte outside the set makes the whole text unsafe;
// an empty text counts as safe.
bool isSafeText(std::string_view text) {
    for (const char c : text)
        if (!kSafeBytes[static_cast<unsigned char>(c)]) return false;
    return true;
}

// A numeric reference does not make a forbidden character legal in XML 1.0, so callers must
// replace those rejected here before writing a reference.
bool isXmlCharacter(char32_t c) {
    if (c < 0x20) return c == 0x09 || c == 0x0A || c == 0x0D;
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

// Writes the code point in decimal, so 0xE9 becomes 233 between the ampersand-hash and the
// semicolon. A 32-bit value has at most 10 digits, so the buffer of 16 cannot run out.
void appendCharacterReference(std::string& out, char32_t c) {
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(c));
    out += "&#";
    out.append(digits, result.ptr);
    out += ';';
}

// Attribute values the writer takes from names (font names, paths): markup characters as
// entities so the file stays well-formed.
void appendAttributeText(std::string& out, std::string_view text) {
    // Apostrophes pass unchanged, so the result fits attributes in double quotes and element text,
    // but not attributes in single quotes.
    for (const char c : text) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
}

const char* truth(bool value) { return value ? "True" : "False"; }

const char* alignText(Alignment alignment) {
    switch (alignment) {
        case Alignment::Center: return "Center";
        case Alignment::Right: return "Right";
        case Alignment::Left: break;
    }
    return "Left";
}

// The index becomes the Id that the cells repeat as StyleClass, so it must be the style's position
// in table.styles().
void writeStyle(OutputFile& out, int index, const CellStyle& style) {
    std::string xml = "<STYLE Id=\"";
    xml += std::to_string(index);
    xml += "\" AlignText=\"";
    xml += alignText(style.alignment);
    xml += '"';
    // The style sheet compares with exactly 0px and trims the blank of the other value, so a font
    // of size 1 gets no padding and other sizes get 3.
    xml += style.font.size == 1 ? " CellPadding=\"0px\"" : " CellPadding=\" 3\"";
    xml += " FontName=\"";
    appendAttributeText(xml, style.font.name);
    xml += "\" FontCharset=\"" + std::to_string(style.font.charset) + '"';
    xml += " Bold=\"" + std::string(truth(style.font.bold)) + '"';
    xml += " Italic=\"" + std::string(truth(style.font.italic)) + '"';
    xml += " Underline=\"" + std::string(truth(style.font.underline)) + '"';
    xml += " StrikeOut=\"" + std::string(truth(style.font.strikeOut)) + '"';
    xml += " FontColor=\"" + cssColor(style.font.color) + '"';
    xml += " FontSize=\"" + std::to_string(style.font.size) + '"';
    xml += " BrushStyle=\"";
    xml += style.brushStyle == BrushStyle::Solid ? "Solid" : "Clear";
    xml += '"';
    xml += " BrushBkColor=\"" + cssColor(style.brushBkColor) + '"';
    xml += " BrushFgColor=\"" + cssColor(style.brushFgColor) + '"';
    xml += ">\r\n";
    static constexpr const char* kBorderElements[4] = {"<BORDER_LEFT", "<BORDER_UP", "<BORDER_RIGHT",
                                                       "<BORDER_DOWN"};
    // The element names run parallel to style.borders: index 0 is left, 1 up, 2 right, 3 down.
    // Reordering one without the other would swap sides.
    for (int side = 0; side < 4; ++side) {
        const CellBorder& border = style.borders[static_cast<std::size_t>(side)];
        xml += kBorderElements[side];
        xml += " IsDefault=\"" + std::string(truth(border.isDefault)) + '"';
        xml += " Width=\"" + std::to_string(border.width) + '"';
        xml += " Color=\"" + cssColor(border.color) + '"';
        xml += "/>\r\n";
    }
    xml += "</STYLE>\r\n";
    out.write(xml);
}

void writeHead(OutputFile& out, const CellTable& table, const std::string& fileName,
               const std::string& styleSheetName) {
    std::string head = "<?xml version=\"1.0\"?>\r\n<?xml-stylesheet type=\"text/xsl\" href=\"";
    appendAttributeText(head, expandFileName(styleSheetName));
    head += "\"?>\r\n<CACHE>\r\n<TITLE>";
    // The file name is UTF-8 on this platform, which is also what the XML is read as; only
    // markup characters need references.
    appendAttributeText(head, fileTitle(fileName));
    head += "</TITLE>\r\n<STYLES>\r\n";
    out.write(head);
    const auto& styles = table.styles();
    for (std::size_t i = 0; i < styles.size(); ++i) writeStyle(out, static_cast<int>(i), styles[i]);
    out.write("</STYLES>\r\n");
}

// Writes the opening of LINES and an extra first line with one empty cell per column. RowCount is
// the table's own count, without this line added. The Height attribute, which ordinary cells never
// get, is how the style sheet recognises these cells.
void writeSizingLine(OutputFile& out, const CellTable& table) {
    out.write("<LINES ColCount=\"");
    out.putDecimal(table.columnCount());
    out.write("\" RowCount=\"");
    out.putDecimal(table.rowCount());
    out.write("\">\r\n<LINE>\r\n");
    for (int c = 0; c < table.columnCount(); ++c) {
        out.write("<CELL Width=\"");
        out.putDecimal(table.columnWidth(c));
        out.write("\" Height=\"0\">\r\n</CELL>\r\n");
    }
    out.write("</LINE>\r\n");
}

// The returned text includes the closing quote of the attribute, so the caller must not add one.
const char* cellAlign(Alignment alignment) {
    switch (alignment) {
        case Alignment::Center: return "center\"";
        case Alignment::Right: return "right\"";
        case Alignment::Left: break;
    }
    return "left\"";
}

// Turns rows into LINE elements. Each formatter has its own encoders and openings, while the table
// and the image files are shared by reference and must outlive it.
class XmlRowFormatter : public RowFormatter {
public:
    XmlRowFormatter(const CellTable& table, ImageFiles& images)
        : table_(table), images_(images), openings_(table.columnCount()) {
        // The entries all point to the one encoder of the table's code page. The pointers stay
        // valid because codePages_ keeps the encoders on the heap and never drops one.
        for (std::size_t i = 0; i < table.styles().size(); ++i) styleEncoders_.push_back(&encoderFor(table.textCodePage()));
    }

    void format(const CellRow& row, std::string& out) override {
        out += "<LINE>\r\n";
        for (const Cell& cell : row.cells) appendCell(out, cell);
        out += "</LINE>";
    }

private:
    int cellWidth(const Cell& cell) const {
        int width = 0;
        // A span that reaches past the last column is cut there. With widths 40, 60 and 80, a cell
        // at column 1 with colSpan 3 is 60 + 80 = 140 wide.
        for (int c = cell.column; c < cell.column + cell.colSpan && c < table_.columnCount(); ++c)
            width += table_.columnWidth(c);
        return width;
    }

    // Depends only on the cell's column, spans, alignment and style and on the table's widths,
    // never on its content. Width is left out when the sum is 0, and spans of 1 are not written.
    void appendOpening(std::string& out, const Cell& cell) const {
        out += "<CELL";
        const int width = cellWidth(cell);
        if (width > 0) {
            out += " Width=\"";
            out += std::to_string(width);
            out += '"';
        }
        out += " Align=\"";
        out += cellAlign(cell.alignment);
        if (cell.colSpan > 1) out += " ColSpan=\"" + std::to_string(cell.colSpan) + '"';
        if (cell.rowSpan > 1) out += " RowSpan=\"" + std::to_string(cell.rowSpan) + '"';
        out += " StyleClass=\"";
        out += std::to_string(cell.style);
        out += "\">";
    }

    void appendCell(std::string& line, const Cell& cell) {
        openings_.append(line, cell, 0, [this](std::string& out, const Cell& opened) { appendOpening(out, opened); });
        appendContent(line, cell);
        line += "</CELL>\r\n";
    }

    // Kinds that write something return at once; those that break, including an empty text, fall
    // through to the dot that marks an empty cell for the style sheet.
    void appendContent(std::string& line, const Cell& cell) {
        switch (cell.kind) {
            case CellKind::Text:
                if (!cell.text.empty()) {
                    appendText(line, cell.text, cell.style);
                    return;
                }
                break;
            case CellKind::Float:
            case CellKind::Integer: appendNumberText(line, cell); return;
            case CellKind::Image:
                line += "<IMAGE Src=\"";
                appendAttributeText(line, images_.save(cell.image));
                line += "\"></IMAGE>";
                return;
            case CellKind::Empty: break;
        }
        line += '.';
    }

    // Text is decoded from the table's code page.
    void appendText(std::string& line, std::string_view text, int style) {
        // A negative style turns into a huge index here, so it takes the fallback encoder just as
        // an index past the end does.
        const std::size_t index = static_cast<std::size_t>(style);
        const XmlCellEncoder& encoder = index < styleEncoders_.size() ? *styleEncoders_[index] : encoderFor(table_.textCodePage());
        encoder.append(line, text);
    }

    // Makes the decoder and encoder on first use of a code page and reuses them afterwards. The
    // encoder keeps a reference to the decoder, so the decoder is made first and, being declared
    // first in CodePage, destroyed last.
    const XmlCellEncoder& encoderFor(int codePage) {
        CodePage& page = codePages_[codePage];
        if (!page.decoder) {
            page.decoder = std::make_unique<CodePageText>(codePage);
            page.encoder = std::make_unique<XmlCellEncoder>(*page.decoder);
        }
        return *page.encoder;
    }

    struct CodePage {
        std::unique_ptr<CodePageText> decoder;
        std::unique_ptr<XmlCellEncoder> encoder;
    };

    const CellTable& table_;
    ImageFiles& images_;
    std::map<int, CodePage> codePages_;
    std::vector<const XmlCellEncoder*> styleEncoders_;
    CellOpenings openings_;
};

}  // namespace

XmlCellEncoder::XmlCellEncoder(const CodePageText& decoder) : decoder_(decoder) {
    // Without the table append decodes each text as a whole, which multi-byte code pages need
    // because one byte alone may not be a character.
    if (!decoder.isSingleByte()) return;
    byteReferences_.resize(256);
    std::u32string characters;
    std::string reference;
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        characters.clear();
        decoder.appendCodePoints(std::string_view(&byte, 1), characters);
        reference.clear();
        // The replacement character itself takes 8 characters as a reference, which just fits a
        // slot.
        for (const char32_t c : characters) appendCharacterReference(reference, isXmlCharacter(c) ? c : kReplacementCharacter);
        ByteReference& slot = byteReferences_[static_cast<std::size_t>(b)];
        if (reference.size() > kReferenceSize) {
            // Not a character of the basic plane after all: every text takes the general path.
            byteReferences_.clear();
            return;
        }
        std::memcpy(slot.text, reference.data(), reference.size());
        slot.length = static_cast<std::uint8_t>(reference.size());
    }
}

void XmlCellEncoder::append(std::string& out, std::string_view text) const {
    if (isSafeText(text)) {
        out += text;
        return;
    }
    // Reserves the longest case, 8 characters per byte, and cuts the rest off at the end. For a&b
    // the references are 5 characters each, so 15 of the 24 are kept.
    if (!byteReferences_.empty()) {
        const std::size_t start = out.size();
        out.resize(start + text.size() * kReferenceSize);
        char* at = out.data() + start;
        for (const char c : text) {
            const ByteReference& reference = byteReferences_[static_cast<unsigned char>(c)];
            // Copies all 8 characters whatever the length, which keeps the copy a fixed size; the
            // surplus is overwritten by the next reference or cut off by the final resize.
            std::memcpy(at, reference.text, kReferenceSize);
            at += reference.length;
        }
        out.resize(static_cast<std::size_t>(at - out.data()));
        return;
    }
    std::u32string characters;
    decoder_.appendCodePoints(text, characters);
    for (const char32_t c : characters)
        appendCharacterReference(out, isXmlCharacter(c) ? c : kReplacementCharacter);
}

void writeXmlFile(const CellTable& table, const std::string& fileName) {
    const std::string styleSheetName = changeFileExt(fileName, ".xsl");
    OutputFile out(fileName);
    writeHead(out, table, fileName, styleSheetName);
    writeSizingLine(out, table);
    ImageFiles images(fileName);
    // Each formatter made here saves its pictures through the same ImageFiles. The rows must
    // follow the sizing line, which the style sheet expects first.
    table.formatRows([&] { return std::make_unique<XmlRowFormatter>(table, images); },
                     [&](std::string_view bytes) { out.write(bytes); });
    out.write("</LINES></CACHE>");
    // Both files are finished before either replaces its target, so that a failure leaves
    // the two as they were.
    OutputFile styleSheet(styleSheetName);
    styleSheet.write(xmlExportStyleSheet());
    out.close();
    styleSheet.close();
    // Comes last, so an exception from any earlier step, including either close, skips it.
    images.keep();
}

}  // namespace korvane
