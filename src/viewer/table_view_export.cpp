#include "viewer/table_view_export.h"

#include <algorithm>
#include <map>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTreeWidget>

#include "app/ini_file.h"
#include "common/host_codepage.h"
#include "export/grid_cell_table.h"
#include "export/list_cell_table.h"
#include "loading/memory_table.h"
#include "viewer/ansi_text.h"
#include "viewer/cell_display_text.h"
#include "viewer/memory_table_model.h"

namespace korvane::viewer {

namespace {

constexpr int kInspectorRowHeight = 18;
constexpr int kInspectorCaptionWidth = 141;
constexpr int kInspectorValueWidth = 250;

int widthOr(int width, int fallback) { return width > 0 ? width : fallback; }

}  // namespace

GridView gridViewOf(const QTableView& view, const MemoryTable& table, const GridLook& look) {
    GridView grid(table, "pdxTV");
    grid.look = look;
    const QHeaderView& header = *view.horizontalHeader();
    grid.showHeader = !header.isHidden();

    // Shown order: by the header's visual positions.
    std::vector<GridColumn> ordered;
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        if (logical < 0 || logical >= static_cast<int>(grid.columns.size())) continue;
        GridColumn column = grid.columns[static_cast<std::size_t>(logical)];
        column.visible = !view.isColumnHidden(logical);
        column.width = view.columnWidth(logical);
        if (view.model() != nullptr) {
            column.caption = view.model()->headerData(logical, Qt::Horizontal).toString().toStdString();
        }
        ordered.push_back(std::move(column));
    }
    if (!ordered.empty()) grid.columns = std::move(ordered);

    // The selected rows are those selected whole (by their headers, say): a range of cells
    // selects cells to copy, not records to export. The ranges give the rows without an index
    // per selected row, which for a million-row selection would be a list of a million. A
    // filtered, sorted or grouped grid's rows are the records its model laid out.
    const auto* rows = qobject_cast<const MemoryTableModel*>(view.model());
    if (const QItemSelectionModel* selection = view.selectionModel()) {
        const int rowCount = view.model() != nullptr ? view.model()->rowCount() : 0;
        int firstShown = -1;
        int lastShown = -1;
        for (int column = 0; column < header.count(); ++column) {
            if (view.isColumnHidden(column)) continue;
            if (firstShown < 0) firstShown = column;
            lastShown = column;
        }
        std::vector<int> selectedRows;
        for (const QItemSelectionRange& range : selection->selection()) {
            if (firstShown < 0 || range.left() > firstShown || range.right() < lastShown) continue;
            for (int row = std::max(range.top(), 0); row <= std::min(range.bottom(), rowCount - 1); ++row) {
                if (rows == nullptr || !rows->isGroupRow(row)) selectedRows.push_back(row);
            }
        }
        std::sort(selectedRows.begin(), selectedRows.end());
        selectedRows.erase(std::unique(selectedRows.begin(), selectedRows.end()), selectedRows.end());
        for (const int row : selectedRows) {
            const std::size_t record = rows != nullptr ? rows->recordOf(row) : static_cast<std::size_t>(row);
            if (record < table.recordCount()) grid.selectedRecords.push_back(record);
        }
    }
    return grid;
}

QString gridClipboardText(const GridView& view, bool saveAll) {
    const GridCellTable cells(view, saveAll);
    QStringList lines;
    cells.forEachRow([&](std::int64_t, const CellRow& row) {
        QStringList texts;
        for (const Cell& cell : row.cells) texts.push_back(displayText(cell));
        lines.push_back(texts.join(QLatin1Char('\t')));
    });
    return lines.isEmpty() ? QString() : lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

std::unique_ptr<ListCellTable> inspectorCells(const QTreeWidget& grid) {
    auto cells = std::make_unique<ListCellTable>(
        std::vector<int>{widthOr(grid.columnWidth(0), kInspectorCaptionWidth),
                         widthOr(grid.columnWidth(1), kInspectorValueWidth)},
        0);
    cells->setTextCodePage(hostAnsiCodePage());
    CellStyle plain;
    plain.font = GridLook::standard(hostAnsiCodePage()).font;
    CellStyle category = plain;
    category.font.bold = true;
    category.brushBkColor = rgbColor(212, 208, 200);
    const int plainStyle = cells->addStyle(plain);
    const int categoryStyle = cells->addStyle(category);

    const auto addText = [&](int column, int colSpan, int style, const QString& text) {
        const std::string bytes = toHostAnsi(text);
        Cell cell;
        cell.column = column;
        cell.colSpan = colSpan;
        cell.style = style;
        cell.kind = bytes.empty() ? CellKind::Empty : CellKind::Text;
        cell.text = bytes;
        cells->addCell(cell);  // copies the text
    };
    for (int c = 0; c < grid.topLevelItemCount(); ++c) {
        const QTreeWidgetItem* categoryItem = grid.topLevelItem(c);
        if (categoryItem->isHidden()) continue;
        cells->addRow(kInspectorRowHeight);
        addText(0, 2, categoryStyle, categoryItem->text(0));
        for (int r = 0; r < categoryItem->childCount(); ++r) {
            const QTreeWidgetItem* rowItem = categoryItem->child(r);
            if (rowItem->isHidden()) continue;
            cells->addRow(kInspectorRowHeight);
            addText(0, 1, plainStyle, rowItem->text(0));
            addText(1, 1, plainStyle, rowItem->text(1));
        }
    }
    return cells;
}

QString treeListText(const QTreeWidget& list) {
    const int columns = list.columnCount();
    QStringList lines;
    const auto lineOf = [columns](const QTreeWidgetItem& item) {
        QStringList parts;
        for (int c = 0; c < columns; ++c) parts.push_back(item.text(c));
        return parts.join(QLatin1Char('\t'));
    };
    if (!list.isHeaderHidden() && list.headerItem() != nullptr) lines.push_back(lineOf(*list.headerItem()));
    for (int i = 0; i < list.topLevelItemCount(); ++i) lines.push_back(lineOf(*list.topLevelItem(i)));
    return lines.join(QStringLiteral("\r\n"));
}

bool storeTreeListLayout(const QTreeWidget& list, const QString& iniFile) {
    if (QFile::exists(iniFile) && !QFile::remove(iniFile)) return false;
    const std::string file = QFile::encodeName(iniFile).toStdString();
    const std::string name = list.objectName().toStdString();
    bool written = iniWriteString(name, file, "ColumnCount", std::to_string(list.columnCount()));
    const QHeaderView& header = *list.header();
    for (int c = 0; c < list.columnCount(); ++c) {
        const std::string section = name + "/Column" + std::to_string(c);
        const int alignment = list.headerItem()->textAlignment(c);
        written = iniWriteString(section, file, "Caption", toHostAnsi(list.headerItem()->text(c))) && written;
        written = iniWriteString(section, file, "Position", std::to_string(header.visualIndex(c))) && written;
        written = iniWriteString(section, file, "Width", std::to_string(list.columnWidth(c))) && written;
        written = iniWriteString(section, file, "Alignment",
                                 (alignment & Qt::AlignRight) ? "Right" : (alignment & Qt::AlignHCenter) ? "Center" : "Left") &&
                  written;
        written = iniWriteString(section, file, "Visible", list.isColumnHidden(c) ? "0" : "-1") && written;
    }
    return written;
}

}  // namespace korvane::viewer
