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

    // "MS Sans Serif", 8 points (11 pixels), black, in the host's character set.
    static GridLook standard();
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
struct GridView {
    // One column per field of the table, captioned with the field name and visible as the
    // field is (the hidden "RecId" is not shown).
    explicit GridView(const MemoryTable& table, std::string name = "SomeViewName");

    const MemoryTable& table;
    std::string name;
    std::vector<GridColumn> columns;
    bool showHeader = true;
    // The code page the display formats write the view's text in (the memory table's text is
    // UTF-8): the host's, given by whoever makes the view; UTF-8 unless set.
    int textCodePage = kUtf8CodePage;
    GridLook look = GridLook::standard();
    // The selected records (0-based); a grid export without save-all writes only these.
    std::vector<std::size_t> selectedRecords;
};

}  // namespace korvane
