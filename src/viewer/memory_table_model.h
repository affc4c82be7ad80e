#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <optional>

#include <QAbstractTableModel>
#include <QByteArray>
#include <QCache>
#include <QPixmap>
#include <QString>

#include "viewer/row_layout.h"

namespace korvane {
class MemoryTable;
}

namespace korvane::viewer {

// The grid's model over the window's memory table: one column per field, "RecId" (column 0)
// included so that the view can hide it. Every record is a row from the start, so the view
// can reach the last one at once; display texts, the same texts the grid exports write, are
// made only for the records in sight, a block of records at a time, and kept for the blocks
// seen last. Filters and groups give the rows a layout of their own (RowLayout).
//
// The model reads the table only while attached; the window detaches it before a loader
// starts filling the table and attaches it again when the load has ended.
class MemoryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MemoryTableModel(QObject* parent = nullptr);
    ~MemoryTableModel() override;

    // Attaches table (nullptr detaches); resets the model.
    void setTable(const MemoryTable* table);
    const MemoryTable* table() const { return table_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Roles of a group row's data: its caption ("NAME: value (count)"), its level (0 for the
    // first group column) and whether it is expanded.
    static constexpr int GroupCaptionRole = Qt::UserRole + 1;
    static constexpr int GroupLevelRole = Qt::UserRole + 2;
    static constexpr int GroupExpandedRole = Qt::UserRole + 3;

    // The record a row shows: rows are records, or, under a layout, the records it kept in
    // its order; a group row gives its first record.
    std::size_t recordOf(int row) const {
        return layout_ ? layout_->rowAt(row).record : static_cast<std::size_t>(row);
    }
    bool isGroupRow(int row) const { return layout_ && layout_->rowAt(row).isGroup; }
    // Rows become what layout has (filtered, grouped records); nullptr shows every record in
    // order again, with nothing kept per record.
    void setLayout(std::unique_ptr<RowLayout> layout);
    const RowLayout* layout() const { return layout_.get(); }
    // Whether the rows are fewer records than the table's.
    bool filtered() const { return layout_ && layout_->records().size() != totalRecords(); }
    // The records a filter kept (all of them without a filter), grouped ones included.
    std::size_t shownRecordCount() const { return layout_ ? layout_->records().size() : totalRecords(); }
    std::size_t totalRecordCount() const { return totalRecords(); }
    // The records in the order the grid shows them, those of collapsed groups included.
    std::vector<std::size_t> shownRecords() const;
    // Expands or collapses the group on row; the rows below it move.
    void setGroupExpanded(int row, bool expanded);
    void setAllGroupsExpanded(bool expanded);
    // The first limit distinct texts of column, in the order the records hold them.
    QStringList columnValues(int column, int limit) const;

    // Column headers show a drop-down mark while the filter is on, and a filter mark on each
    // of filtered (the columns whose filter holds rows back).
    void setHeaderMarks(bool dropDowns, const std::vector<int>& filtered);

    // A picture cell shows its picture, scaled to this height (0: at its own size).
    void setPictureHeight(int pixels);
    int pictureHeight() const { return pictureHeight_; }

    // The picture a cell holds, as its file's bytes and their extension ("bmp").
    struct Picture {
        QByteArray bytes;
        QString extension;
    };
    std::optional<Picture> pictureAt(const QModelIndex& index) const;
    bool rowHasPicture(int row) const;

private:
    // Display texts of kBlockRecords consecutive records, by record then field.
    struct Block {
        std::vector<QString> texts;
        std::vector<bool> pictures;
    };
    static constexpr int kBlockRecords = 256;
    static constexpr int kCachedBlocks = 16;

    const Block& blockOf(std::size_t record) const;
    bool isPicture(const QModelIndex& index) const;
    // The cell's picture decoded and scaled, kept for the pictures seen last; null when its
    // bytes do not decode.
    QPixmap pictureImage(const QModelIndex& index) const;
    static constexpr int kCachedPictureKiB = 32 * 1024;
    std::size_t totalRecords() const;

    const MemoryTable* table_ = nullptr;
    int rows_ = 0;
    std::vector<QString> captions_;
    std::vector<bool> rightAligned_;
    // A number field's declared decimals, which its cells show (-1: the general form).
    std::vector<int> decimals_;
    mutable QCache<std::size_t, Block> blocks_{kCachedBlocks};
    mutable QCache<quint64, QPixmap> pictures_{kCachedPictureKiB};
    QString groupCaption(int row) const;

    std::unique_ptr<RowLayout> layout_;
    bool dropDownMarks_ = false;
    std::vector<int> filteredColumns_;
    int pictureHeight_ = 0;
};

}  // namespace korvane::viewer
