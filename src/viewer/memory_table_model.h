#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <QAbstractTableModel>
#include <QCache>
#include <QString>

namespace korvane {
class MemoryTable;
}

namespace korvane::viewer {

// The grid's model over the window's memory table: one column per field, "RecId" (column 0)
// included so that the view can hide it; records become rows in steps as the view scrolls
// towards them, and their display texts, the same texts the grid exports write, are made
// a block of records at a time and kept for the blocks seen last.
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
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Records made into rows with each fetch.
    static constexpr int kFetchRows = 4096;

private:
    // Display texts of kBlockRecords consecutive records, by record then field.
    struct Block {
        std::vector<QString> texts;
    };
    static constexpr int kBlockRecords = 256;
    static constexpr int kCachedBlocks = 16;

    const Block& blockOf(std::size_t record) const;
    std::size_t totalRecords() const;

    const MemoryTable* table_ = nullptr;
    int fetchedRows_ = 0;
    std::vector<QString> captions_;
    std::vector<bool> rightAligned_;
    mutable QCache<std::size_t, Block> blocks_{kCachedBlocks};
};

}  // namespace korvane::viewer
