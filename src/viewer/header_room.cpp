/*
 * Widens a grid column when its header begins to show a decoration. Remembered marks limit this to
 * the change from unmarked to marked, so a column narrowed afterwards stays narrow while its mark
 * remains.
 */
#include "viewer/header_room.h"

#include <QHeaderView>
#include <QTableView>

namespace korvane::viewer {

// The grid must already have its model, which is looked up once for these connections.
HeaderRoom::HeaderRoom(QTableView& grid) : QObject(&grid), grid_(grid) {
    QAbstractItemModel* model = grid_.model();
    connect(model, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation orientation, int first, int last) {
        if (orientation == Qt::Horizontal) headersChanged(first, last);
    });
    connect(model, &QAbstractItemModel::modelReset, this, &HeaderRoom::forget);
}

void HeaderRoom::forget() { marked_.clear(); }

void HeaderRoom::headersChanged(int first, int last) {
    QAbstractItemModel& model = *grid_.model();
    QHeaderView& header = *grid_.horizontalHeader();
    // Earlier marks survive the resize; added columns count as unmarked.
    marked_.resize(static_cast<std::size_t>(model.columnCount()), false);
    for (int column = std::max(first, 0); column <= last && column < model.columnCount(); ++column) {
        const bool marked = model.headerData(column, Qt::Horizontal, Qt::DecorationRole).isValid();
        const bool gained = marked && !marked_[static_cast<std::size_t>(column)];
        marked_[static_cast<std::size_t>(column)] = marked;
        if (!gained || header.isSectionHidden(column)) continue;
        const int needed = header.sectionSizeHint(column);
        // Only ever grows: with 90 needed, 60 becomes 90 and 120 stays.
        if (header.sectionSize(column) < needed) header.resizeSection(column, needed);
    }
}

}  // namespace korvane::viewer
