#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "encoding/code_page_text.h"
#include "export/cell_table.h"

namespace korvane {

class MemoryTable;

// The colours and font of a table view, as its style sheet sets them.
struct GridLook {
    CellFont font;                                     // the grid's font
    Color headerBackground = rgbColor(212, 208, 200);  // button face
    Color headerTextColor = rgbColor(0, 0, 0);
    bool headerBold = false;
    Color contentBackground = rgbColor(255, 255, 255);
    Color contentTextColor = rgbColor(0, 0, 0);
    std::optional<Color> evenRowBackground;           // every second record, when set
    Color gridLineColor = rgbColor(192, 192, 192);
    bool showGridLines = true;

    // "MS Sans Serif", 8 points (11 pixels), black, in the character set of the code page the
    // view's text is written in.
    static GridLook standard(int textCodePage);
};

struct GridColumn {
    int field = 0;         // memory-table field number
    std::string caption;
    bool visible = true;
    int width = 0;         // pixels; 0 fits the column to its caption and first records
};

// A table view bound to a memory table: the columns it shows and how, which is what every
// grid export reads. The memory table must outlive the view and stay unchanged while an
// export runs.
// The name a view goes by in the exception log when its maker gives it none.
inline constexpr const char* kStandardViewName = "SomeViewName";

struct GridView {
    // One column per field of the table, captioned with the field name and visible as the
    // field is (the hidden "RecId" is not shown), its text written in textCodePage in the
    // standard look.
    explicit GridView(const MemoryTable& table, std::string name = kStandardViewName, int textCodePage = kUtf8CodePage);

    const MemoryTable& table;
    std::string name;
    std::vector<GridColumn> columns;
    bool showHeader = true;
    // The code page the display formats write the view's text in (the memory table's text is
    // UTF-8): the host's, given by whoever makes the view; UTF-8 unless set.
    int textCodePage = kUtf8CodePage;
    GridLook look;
    // The selected records (0-based); a grid export without save-all writes only these.
    std::vector<std::size_t> selectedRecords;
};

}  // namespace korvane
