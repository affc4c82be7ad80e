#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "export/cell_table.h"

namespace korvane {

// The opening tag of each column's cells for the HTML and XML writers, made again only when
// what it says changes: a column's cells mostly open alike, or in two ways taken in turn (rows
// of alternating colours), so each column keeps the last two.
class CellOpenings {
public:
    explicit CellOpenings(int columns) : openings_(static_cast<std::size_t>(columns > 0 ? columns : 0)) {}

    // Appends the tag of the cell in a row of height pixels (0 where the tag does not say it);
    // appendTag(out, cell) makes it.
    template <typename AppendTag>
    void append(std::string& out, const Cell& cell, int height, const AppendTag& appendTag) {
        if (cell.column < 0 || static_cast<std::size_t>(cell.column) >= openings_.size()) {
            appendTag(out, cell);
            return;
        }
        Kept& kept = openings_[static_cast<std::size_t>(cell.column)];
        for (Opening& opening : kept.openings)
            if (opening.fits(cell, height)) {
                out += opening.tag;
                return;
            }
        Opening& opening = kept.openings[kept.older];
        kept.older = 1 - kept.older;
        opening = Opening{cell.colSpan, cell.rowSpan, cell.alignment, cell.style, height, {}};
        appendTag(opening.tag, cell);
        out += opening.tag;
    }

private:
    struct Opening {
        int colSpan = 0;
        int rowSpan = 0;
        Alignment alignment = Alignment::Left;
        int style = -1;
        int height = -1;
        std::string tag;

        bool fits(const Cell& cell, int rowHeight) const {
            return colSpan == cell.colSpan && rowSpan == cell.rowSpan && alignment == cell.alignment &&
                   style == cell.style && height == rowHeight;
        }
    };

    struct Kept {
        Opening openings[2];
        std::size_t older = 0;  // the one to make again next
    };

    std::vector<Kept> openings_;  // by column
};

}  // namespace korvane
