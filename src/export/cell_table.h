#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

class TextLines;

// What every export writer receives: a grid of cells laid out as a view shows them.

// An RGB colour with red in the lowest byte (0x00BBGGRR).
using Color = std::uint32_t;
constexpr Color rgbColor(int red, int green, int blue) {
    return static_cast<Color>(red & 0xFF) | (static_cast<Color>(green & 0xFF) << 8) |
           (static_cast<Color>(blue & 0xFF) << 16);
}
constexpr int redOf(Color c) { return static_cast<int>(c & 0xFF); }
constexpr int greenOf(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blueOf(Color c) { return static_cast<int>((c >> 16) & 0xFF); }

enum class Alignment { Left, Center, Right };
enum class BrushStyle { Clear, Solid };

// Border sides in the order the layouts list them.
enum class BorderSide { Left = 0, Top = 1, Right = 2, Bottom = 3 };
// The index of a side in the four-element border arrays.
constexpr std::size_t sideIndex(BorderSide side) { return static_cast<std::size_t>(side); }

struct CellBorder {
    bool isDefault = true;
    int width = 0;      // pixels
    Color color = 0;
    bool operator==(const CellBorder&) const = default;
};

struct CellFont {
    std::string name;   // up to 32 characters
    int charset = 0;    // the font's character set number (0 ANSI, 238 East European, ...)
    int size = 8;       // points
    Color color = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const CellFont&) const = default;
};

struct CellStyle {
    Alignment alignment = Alignment::Left;
    CellFont font;
    BrushStyle brushStyle = BrushStyle::Solid;
    Color brushBkColor = rgbColor(255, 255, 255);
    Color brushFgColor = 0;
    std::array<CellBorder, 4> borders{};  // indexed by BorderSide
    bool operator==(const CellStyle&) const = default;
};

// Every text the program handles is 8-bit text in the system code page, so there is no
// separate kind for wide text.
enum class CellKind { Empty, Text, Float, Integer, Image };

// A picture blob and the file extension it is saved under ("bmp", "gif", "jpg", "emf").
struct CellImage {
    std::string_view bytes;
    std::string_view extension;
};

// One cell. Views point into storage owned by the table (or its source) and stay valid
// while the row is being visited.
struct Cell {
    int column = 0;
    int colSpan = 1;
    int rowSpan = 1;
    Alignment alignment = Alignment::Left;
    int style = 0;
    CellKind kind = CellKind::Empty;
    std::string_view text;          // Text: in the table's text code page (see CellTable::textCodePage)
    double number = 0;              // Float
    int decimals = -1;              // Float: -1 the general format, else fixed decimals
    std::int64_t integer = 0;       // Integer
    CellImage image;                // Image
};

// The cells that start in one row, in column order; positions covered by another cell's
// span have no cell of their own.
struct CellRow {
    int height = 0;  // pixels
    std::vector<Cell> cells;
};

// Turns rows into the bytes of an export file. One formatter is used by one thread at a time.
class RowFormatter {
public:
    virtual ~RowFormatter() = default;
    // Appends the row's bytes to out.
    virtual void format(const CellRow& row, std::string& out) = 0;
};

// A source of cells that is walked row by row, so a table of any size is exported without
// its texts being held in memory all at once.
class CellTable {
public:
    using RowVisitor = std::function<void(std::int64_t rowIndex, const CellRow& row)>;

    virtual ~CellTable() = default;

    virtual int columnCount() const = 0;
    virtual int columnWidth(int column) const = 0;  // pixels
    virtual std::int64_t rowCount() const = 0;
    // Leading rows that caption the columns (0 or 1); a writer that must split the table
    // repeats them on every part.
    virtual int headerRowCount() const = 0;
    virtual const std::vector<CellStyle>& styles() const = 0;
    virtual bool showGridLines() const { return true; }
    // The code page the cells' texts are in, and the file is written in: an 8-bit page, or
    // UTF-8 (65001).
    virtual int textCodePage() const = 0;

    // Visits every row from the first; may be called more than once.
    virtual void forEachRow(const RowVisitor& visit) const = 0;

    using FormatterMaker = std::function<std::unique_ptr<RowFormatter>()>;
    using BytesSink = std::function<void(std::string_view bytes)>;
    // The bytes of every row from the first, in row order, handed to sink on the calling
    // thread. A table may format runs of rows on a second thread at the same time, each thread
    // with a formatter of its own from make; this one formats every row with one formatter.
    virtual void formatRows(const FormatterMaker& make, const BytesSink& sink) const;

    // The width of each column's longest text as a text file writes it (bytes in an 8-bit
    // code page, characters in UTF-8) (numbers
    // formatted, images and empty cells as no text; a cell spanning n columns counts its
    // length divided by n in each), when the table can tell it more cheaply than by visiting
    // every row. Returns false when it cannot, leaving widths as they were.
    virtual bool longestTexts(std::vector<std::size_t>& widths) const {
        (void)widths;
        return false;
    }

    // Writes every row from the first as a text file's lines, when the table can make its
    // cells' texts itself more cheaply than as rows of cells (see writeTextFile); returns false
    // when it cannot, having written nothing.
    virtual bool writeTextLines(TextLines& lines) const {
        (void)lines;
        return false;
    }

    int totalWidth() const;

protected:
    // formatRows hands rows formatted on one thread to its sink in pieces of about this size.
    static constexpr std::size_t kRowPieceSize = 1 << 16;
};

}  // namespace korvane
