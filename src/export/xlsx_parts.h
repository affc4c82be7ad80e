#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// The parts of an Office Open XML workbook besides the worksheets' rows, as text. Their
// elements and order follow the workbooks known to open in the common spreadsheet programs.
namespace korvane::xlsx {

inline constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// A cell style of the workbook, in the order the cells first used them (index + 1 is the
// style number the cells carry; 0 is the plain one).
struct CellStyle {
    bool bold = false;
    std::string numberFormat;  // empty: General
};

struct SheetPart {
    std::string name;  // UTF-8
    int drawing = 0;   // the number of its drawing part, 0 when it has no pictures
};

// Where a picture lies, in the cells and in EMU (914,400 to the inch, 9,525 to a pixel).
struct Anchor {
    std::uint32_t fromColumn = 0;
    std::int64_t fromColumnOffset = 0;
    std::uint32_t fromRow = 0;
    std::int64_t fromRowOffset = 0;
    std::uint32_t toColumn = 0;
    std::int64_t toColumnOffset = 0;
    std::uint32_t toRow = 0;
    std::int64_t toRowOffset = 0;
    std::int64_t x = 0;  // from the sheet's top left corner
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    int relation = 0;  // the drawing's relation to the picture's media part
};

// The media parts' file extensions: "png", "jpeg", "bmp", "gif".
std::string contentTypesPart(const std::vector<SheetPart>& sheets, const std::vector<std::string_view>& mediaExtensions);
std::string packageRelationsPart();
std::string workbookRelationsPart(std::size_t sheets);
std::string workbookPart(const std::vector<SheetPart>& sheets);
std::string applicationPart(const std::vector<SheetPart>& sheets);
std::string corePart(std::time_t created);
std::string stylesPart(const std::vector<CellStyle>& styles);
std::string themePart();
std::string sheetRelationsPart(int drawing);
// targets: the media parts' names below xl/media, one a relation in order.
std::string drawingRelationsPart(const std::vector<std::string>& targets);
std::string drawingPart(const std::vector<Anchor>& anchors);

// Text as XML element content (&, <, > escaped).
void appendEscaped(std::string& out, std::string_view text);
// Text as an XML attribute value in double quotes.
void appendAttribute(std::string& out, std::string_view text);

}  // namespace korvane::xlsx
