#include "viewer/column_texts.h"

#include "export/grid_cell_table.h"
#include "export/grid_view.h"
#include "loading/memory_table.h"
#include "viewer/cell_display_text.h"

namespace korvane::viewer {

void forEachColumnText(const MemoryTable& table, int column, std::span<const std::uint32_t> records,
                       const std::function<void(std::size_t at, const QString& text)>& visit) {
    if (records.empty() || column < 0 || column >= table.fieldCount()) return;
    GridView view(table);
    view.showHeader = false;
    for (GridColumn& shown : view.columns) {
        shown.visible = shown.field == column;
        shown.width = 1;  // no fitting: only the texts are wanted
    }
    view.selectedRecords.assign(records.begin(), records.end());
    const GridCellTable cells(view, false);
    const int decimals = declaredDecimals(table, column);
    std::size_t at = 0;
    cells.forEachRow([&](std::int64_t, const CellRow& row) {
        visit(at++, row.cells.empty() ? QString() : displayText(row.cells.front(), decimals));
    });
}

}  // namespace korvane::viewer
