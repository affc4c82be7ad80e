/*
 * Keeps one text about the grid's position and row counts in step with its sources: each signal
 * connected in the constructor runs the same update, which works the text out afresh and emits
 * changed only when it differs from the stored one.
 */
#include "viewer/row_status.h"

#include <QItemSelectionModel>
#include <QTableView>

#include "viewer/memory_table_model.h"
#include "viewer/row_arrangement.h"
#include "viewer/viewer_messages.h"

namespace korvane::viewer {

RowStatus::RowStatus(QTableView& grid, MemoryTableModel& model, RowArrangement& arrangement, QObject* parent)
    : QObject(parent), grid_(grid), model_(model), arrangement_(arrangement) {
    // The grid needs its model set beforehand: QTableView makes a new selection model in setModel,
    // and this connection stays with the old one.
    connect(grid_.selectionModel(), &QItemSelectionModel::currentChanged, this, &RowStatus::update);
    connect(&model_, &QAbstractItemModel::modelReset, this, &RowStatus::update);
    connect(&model_, &QAbstractItemModel::rowsInserted, this, &RowStatus::update);
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, &RowStatus::update);
    connect(&arrangement_, &RowArrangement::arranging, this, &RowStatus::update);
    connect(&arrangement_, &RowArrangement::arranged, this, &RowStatus::update);
}

void RowStatus::update() {
    QString text;
    if (model_.table() != nullptr) {
        if (arrangement_.filtering()) {
            text = QLatin1String(messages::filteringRows);
        } else {
            const QModelIndex current = grid_.currentIndex();
            // Rows count from 1 for the user, so index 4511 gives 4512; 0 stands for no current
            // row.
            const qulonglong row = current.isValid() ? static_cast<qulonglong>(current.row()) + 1 : 0;
            text = messages::rowStatusText(row, model_.shownRecordCount(), model_.totalRecordCount(),
                                           model_.filtered());
        }
    }
    if (text == text_) return;
    text_ = text;
    emit changed(text_);
}

}  // namespace korvane::viewer
