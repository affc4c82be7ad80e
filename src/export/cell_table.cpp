#include "export/cell_table.h"

namespace korvane {

int CellTable::totalWidth() const {
    int total = 0;
    for (int c = 0; c < columnCount(); ++c) total += columnWidth(c);
    return total;
}

}  // namespace korvane
