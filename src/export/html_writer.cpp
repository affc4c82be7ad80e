#include "export/html_writer.h"

#include <array>

#include "common/file_names.h"
#include "export/cell_openings.h"
#include "export/cell_text.h"
#include "encoding/code_page_text.h"
#include "export/export_paths.h"
#include "export/image_files.h"
#include "export/output_file.h"

namespace korvane {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr const char* kSideNames[4] = {"left", "top", "right", "bottom"};

void writeStyle(OutputFile& out, int index, const CellStyle& style) {
    std::string css = ".Style";
    css += std::to_string(index);
    css += " {";
    css += " border-style: solid;";
    css += style.font.size == 1 ? "padding:0px;" : " padding:3;";
    for (int side = 0; side < 4; ++side) {
        const CellBorder& border = style.borders[static_cast<std::size_t>(side)];
        css += " border-";
        css += kSideNames[side];
        css += "-width: ";
        css += std::to_string(border.isDefault ? 0 : border.width);
        css += ';';
    }
    for (int side = 0; side < 4; ++side) {
        const CellBorder& border = style.borders[static_cast<std::size_t>(side)];
        css += " border-";
        css += kSideNames[side];
        css += "-color: ";
        css += cssColor(border.isDefault ? 0 : border.color);
        css += ';';
    }
    css += " font-family: '";
    css += style.font.name;
    css += "';";
    css += " mso-font-charset: ";
    css += std::to_string(style.font.charset);
    css += ';';
    if (style.font.bold) css += " font-weight: bold;";
    if (style.font.italic) css += " font-style: italic;";
    if (style.font.underline)
        css += " text-decoration: underline;";
    else if (style.font.strikeOut)
        css += " text-decoration: line-through;";
    css += " font-size: ";
    css += std::to_string(style.font.size);
    css += "pt;";
    css += " color: ";
    css += cssColor(style.font.color);
    css += ';';
    css += " background-color: ";
    css += cssColor(style.brushBkColor);
    css += '}';
    out.write(css);
    out.write(kLineEnd);
    out.write(kLineEnd);
}

void appendHtmlText(std::string& out, std::string_view text);

void appendCharacterReference(std::string& out, char32_t c) {
    out += "&#";
    out += std::to_string(static_cast<std::uint32_t>(c));
    out += ';';
}

// The path arrives in UTF-8 from the file system while the body may be in an 8-bit code page:
// written as UTF-8, enough letters of it make a browser read the whole page as UTF-8.
std::string titleText(const std::string& fileName, int codePage) {
    std::string escaped;
    appendHtmlText(escaped, expandFileName(fileName));
    if (codePage == kUtf8CodePage) return escaped;
    return utf8ToCodePage(escaped, codePage, appendCharacterReference);
}

void writeHead(OutputFile& out, const CellTable& table, const std::string& fileName) {
    out.write("<HTML>\r\n<HEAD>\r\n");
    // A page in an 8-bit code page says nothing of it, as it always has: browsers take the
    // reader's own. A page in UTF-8 says so, or they would take it for one.
    if (table.textCodePage() == kUtf8CodePage)
        out.write("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">\r\n");
    out.write("<TITLE>");
    out.write(titleText(fileName, table.textCodePage()));
    out.write("</TITLE>\r\n<STYLE TYPE=\"text/css\"><!--\r\n");
    const auto& styles = table.styles();
    for (std::size_t i = 0; i < styles.size(); ++i) writeStyle(out, static_cast<int>(i), styles[i]);
    out.write("--></STYLE>\r\n</HEAD>\r\n<BODY>\r\n");
}

void writeSizingRow(OutputFile& out, const CellTable& table) {
    out.write("<TABLE BORDER=0 CELLSPACING=0 WIDTH=");
    out.putDecimal(table.totalWidth());
    out.write(">\r\n<TR>\r\n");
    for (int c = 0; c < table.columnCount(); ++c) {
        out.write("<TD  WIDTH=");
        out.putDecimal(table.columnWidth(c));
        out.write(" HEIGHT=0></TD>\r\n");
    }
    out.write("</TR>\r\n");
}

constexpr std::array<bool, 256> kMarkedBytes = [] {
    std::array<bool, 256> marked{};
    for (const char c : {'<', '>', '&', '"', '\r', '\n'}) marked[static_cast<unsigned char>(c)] = true;
    return marked;
}();

// "<" ">" "&" and the double quote as entities, then every CR LF and lone LF as "<BR>".
void appendHtmlText(std::string& out, std::string_view text) {
    std::size_t plain = 0;  // where the run of bytes that stay as they are began
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!kMarkedBytes[static_cast<unsigned char>(c)]) continue;
        out.append(text.data() + plain, i - plain);
        plain = i + 1;
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            case '\r':
                if (i + 1 < text.size() && text[i + 1] == '\n') {
                    out += "<BR>";
                    plain = ++i + 1;
                } else {
                    out += c;
                }
                break;
            default: out += "<BR>";
        }
    }
    out.append(text.data() + plain, text.size() - plain);
}

const char* alignmentName(Alignment alignment) {
    switch (alignment) {
        case Alignment::Center: return "CENTER";
        case Alignment::Right: return "RIGHT";
        case Alignment::Left: break;
    }
    return "LEFT";
}

class HtmlRowFormatter : public RowFormatter {
public:
    HtmlRowFormatter(const CellTable& table, ImageFiles& images)
        : images_(images), openings_(table.columnCount()) {}

    void format(const CellRow& row, std::string& out) override {
        out += "<TR>\r\n";
        for (const Cell& cell : row.cells) appendCell(out, cell, row.height);
        out += "</TR>\r\n";
    }

private:
    static void appendOpening(std::string& out, const Cell& cell, int height) {
        out += "<TD";
        if (cell.colSpan > 1) {
            out += " COLSPAN=";
            out += std::to_string(cell.colSpan);
        }
        if (cell.rowSpan > 1) {
            out += " ROWSPAN=";
            out += std::to_string(cell.rowSpan);
        }
        out += " NOWRAP ALIGN=";
        out += alignmentName(cell.alignment);
        out += " CLASS=Style";
        out += std::to_string(cell.style);
        out += " HEIGHT=";
        out += std::to_string(height);
        out += "px>";
    }

    void appendCell(std::string& line, const Cell& cell, int height) {
        openings_.append(line, cell, height,
                         [height](std::string& out, const Cell& opened) { appendOpening(out, opened, height); });
        appendContent(line, cell);
        line += "</TD>\r\n";
    }

    void appendContent(std::string& line, const Cell& cell) {
        switch (cell.kind) {
            case CellKind::Text:
                if (!cell.text.empty()) {
                    appendHtmlText(line, cell.text);
                    return;
                }
                break;
            case CellKind::Float:
            case CellKind::Integer: appendNumberText(line, cell); return;
            case CellKind::Image: {
                line += "<img src=\"";
                appendHtmlText(line, images_.save(cell.image));
                line += "\"></img>";
                return;
            }
            case CellKind::Empty: break;
        }
        line += "&nbsp";
    }

    ImageFiles& images_;
    CellOpenings openings_;
};

}  // namespace

std::string cssColor(Color color) {
    return "rgb(" + std::to_string(redOf(color)) + "," + std::to_string(greenOf(color)) + "," +
           std::to_string(blueOf(color)) + ")";
}

void writeHtmlFile(const CellTable& table, const std::string& fileName) {
    OutputFile out(fileName);
    writeHead(out, table, fileName);
    writeSizingRow(out, table);
    ImageFiles images(fileName);
    table.formatRows([&] { return std::make_unique<HtmlRowFormatter>(table, images); },
                     [&](std::string_view bytes) { out.write(bytes); });
    out.write("</TABLE>\r\n</BODY>\r\n</HTML>");
    out.close();
    images.keep();
}

}  // namespace korvane
