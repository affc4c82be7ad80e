// A cell opened on its own: double-click or Enter on a picture, a blob or a memo opens it in
// a window of its own.
#include <QAction>
#include <QHeaderView>
#include <QTableView>

#include "common/field_type.h"
#include "common/graphic_kind.h"
#include "loading/memory_table.h"
#include "viewer/ansi_text.h"
#include "viewer/blob_viewer.h"
#include "viewer/data_page.h"
#include "viewer/grid_view_options.h"
#include "viewer/memory_table_model.h"
#include "viewer/viewer_messages.h"

namespace korvane::viewer {

namespace {

// Taken off the row height, so that a thumbnail stays a little lower than its row: a default
// height of 24 gives pictures 20 high.
constexpr int kPicturePadding = 4;

}  // namespace

// Pictures in the grid: thumbnails as high as a row, or at their own size while rows take
// the height of their contents.
void DataPage::updatePictureHeight() {
    const bool autoHeight = viewOptions_->autoHeightAction()->isChecked();
    // The default section size changes with the grid's font, so the constructor runs this again
    // after the font action as well as after the auto height switch.
    model_->setPictureHeight(autoHeight ? 0 : grid_->verticalHeader()->defaultSectionSize() - kPicturePadding);
}

QString DataPage::cellCaption(const QModelIndex& index) const {
    // Records count from 0 inside and from 1 in the caption, and %L1 groups digits by the locale:
    // record 1233 reads "record 1,234" in an English one.
    return model_->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString() +
           QString::fromUtf8(messages::titleDash) + QStringLiteral("record %L1").arg(model_->recordOf(index.row()) + 1);
}

void DataPage::openCell(const QModelIndex& index) {
    // Column 0 is the hidden RecId column, which has no cell to open.
    if (model_->table() == nullptr || !index.isValid() || index.column() <= 0) return;
    // A group row is dealt with before any record is looked up: activating it only folds or
    // unfolds the group.
    if (model_->isGroupRow(index.row())) {
        const bool expanded = index.data(MemoryTableModel::GroupExpandedRole).toBool();
        model_->setGroupExpanded(index.row(), !expanded);
        return;
    }
    const MemoryField& field = memoryTable_->fields(index.column());
    if (!field.isBlob()) return;
    const std::size_t record = model_->recordOf(index.row());
    // While a load runs the grid may show the first rows' own table, but values come from
    // memoryTable_; a record not yet in there opens nothing, and neither does a null cell.
    if (record >= memoryTable_->recordCount() || memoryTable_->isNull(record, index.column())) return;

    std::unique_ptr<BlobViewer> viewer;
    // The order decides the viewer: a memo is always shown as text, another blob as a picture if
    // the model finds one in it, and whatever is left as raw bytes.
    if (field.dataType() == FieldType::Memo) {
        viewer = std::make_unique<BlobViewer>(BlobContent::Text, cellCaption(index), QByteArray(),
                                              fromTableText(memoryTable_->asText(record, index.column())), QString(),
                                              window());
    } else if (const std::optional<MemoryTableModel::Picture> picture = model_->pictureAt(index)) {
        viewer = std::make_unique<BlobViewer>(BlobContent::Picture, cellCaption(index), picture->bytes, QString(),
                                              picture->extension, window());
    } else {
        const auto bytes = memoryTable_->asBytes(record, index.column());
        viewer = std::make_unique<BlobViewer>(
            BlobContent::Binary, cellCaption(index),
            QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())), QString(),
            QString(), window());
    }
    // exec() returns only when the window closes, so openedCell() can hand the window out in the
    // meantime. The pointer is cleared before viewer destroys the window at the end of the method.
    openedCell_ = viewer.get();
    viewer->exec();
    openedCell_ = nullptr;
}

}  // namespace korvane::viewer
