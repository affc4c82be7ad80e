#pragma once

#include <memory>

#include <QString>

#include "export/grid_view.h"

class QTableView;
class QTreeWidget;

namespace korvane {
class ListCellTable;
class MemoryTable;
}  // namespace korvane

namespace korvane::viewer {

// What the exports read of the window's widgets.

// The grid as the exports see it: the view's visible columns in their shown order with their
// captions and widths, its header state, and its selected rows as records in the order the
// grid shows them (group rows give none). look is taken as given.
GridView gridViewOf(const QTableView& view, const MemoryTable& table, const GridLook& look);

// The grid's copy: the view's records (every one with saveAll, else its selected ones) as
// text, the visible columns separated by tabs, lines ended by CR LF; the column captions
// first when the view shows its header.
QString gridClipboardText(const GridView& view, bool saveAll);

// The information panel (a two-column inspector) as cells: each category a bold row over
// both columns, each shown row its caption and value; texts in the host ANSI code page.
std::unique_ptr<ListCellTable> inspectorCells(const QTreeWidget& grid);

// A tree list's entries, one line each with the columns separated by a tab, preceded by the
// column captions when the list shows its header; lines separated by CR LF.
QString treeListText(const QTreeWidget& list);

// Stores the columns of a tree list and their settings (caption, width, alignment,
// visibility) in a new ini file; false when it cannot be written.
bool storeTreeListLayout(const QTreeWidget& list, const QString& iniFile);

}  // namespace korvane::viewer
