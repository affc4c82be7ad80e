#include "viewer/memory_table_model.h"

#include <algorithm>
#include <limits>
#include <string>

#include "export/cell_text.h"
#include "export/grid_cell_table.h"
#include "export/grid_view.h"
#include "loading/memory_table.h"
#include "viewer/ansi_text.h"
#include "viewer/cell_display_text.h"

namespace korvane::viewer {

namespace {

bool isNumericStorage(MemoryStorage storage) {
    return storage == MemoryStorage::Int32 || storage == MemoryStorage::Int64 || storage == MemoryStorage::Float64 ||
           storage == MemoryStorage::RecordNumber;
}

}  // namespace

MemoryTableModel::MemoryTableModel(QObject* parent) : QAbstractTableModel(parent) {}

MemoryTableModel::~MemoryTableModel() = default;

void MemoryTableModel::setTable(const MemoryTable* table) {
    beginResetModel();
    table_ = table;
    blocks_.clear();
    captions_.clear();
    rightAligned_.clear();
    fetchedRows_ = 0;
    if (table_ != nullptr) {
        for (int field = 0; field < table_->fieldCount(); ++field) {
            captions_.push_back(fromHostAnsi(table_->fields(field).fieldName()));
            rightAligned_.push_back(isNumericStorage(table_->fields(field).storage()));
        }
        fetchedRows_ = static_cast<int>(std::min<std::size_t>(totalRecords(), kFetchRows));
    }
    endResetModel();
}

std::size_t MemoryTableModel::totalRecords() const {
    if (table_ == nullptr || !table_->active()) return 0;
    // The view counts rows in int.
    return std::min<std::size_t>(table_->recordCount(), std::numeric_limits<int>::max());
}

int MemoryTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : fetchedRows_; }

int MemoryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(captions_.size());
}

bool MemoryTableModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && static_cast<std::size_t>(fetchedRows_) < totalRecords();
}

void MemoryTableModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    const int more = static_cast<int>(std::min<std::size_t>(totalRecords() - static_cast<std::size_t>(fetchedRows_),
                                                            kFetchRows));
    beginInsertRows({}, fetchedRows_, fetchedRows_ + more - 1);
    fetchedRows_ += more;
    endInsertRows();
}

const MemoryTableModel::Block& MemoryTableModel::blockOf(std::size_t record) const {
    const std::size_t key = record / kBlockRecords;
    if (const Block* cached = blocks_.object(key)) return *cached;

    GridView view(*table_);
    view.showHeader = false;
    for (GridColumn& column : view.columns) {
        column.visible = true;  // RecId too: the model has a column for every field
        column.width = 1;       // widths are the view's business; no fitting here
    }
    const std::size_t first = key * kBlockRecords;
    const std::size_t last = std::min(first + kBlockRecords, totalRecords());
    for (std::size_t record = first; record < last; ++record) view.selectedRecords.push_back(record);

    auto block = std::make_unique<Block>();
    block->texts.reserve(view.selectedRecords.size() * captions_.size());
    const GridCellTable cells(view, false);
    cells.forEachRow([&](std::int64_t, const CellRow& row) {
        for (const Cell& cell : row.cells) block->texts.push_back(displayText(cell));
    });
    Block* stored = block.release();
    blocks_.insert(key, stored);
    return *stored;
}

QVariant MemoryTableModel::data(const QModelIndex& index, int role) const {
    if (table_ == nullptr || !index.isValid() || index.row() >= fetchedRows_ ||
        index.column() >= static_cast<int>(captions_.size())) {
        return {};
    }
    const auto column = static_cast<std::size_t>(index.column());
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::AlignVCenter | (rightAligned_[column] ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const auto record = static_cast<std::size_t>(index.row());
    const Block& block = blockOf(record);
    const std::size_t at = (record % kBlockRecords) * captions_.size() + column;
    return at < block.texts.size() ? block.texts[at] : QString();
}

QVariant MemoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < static_cast<int>(captions_.size())) {
        return captions_[static_cast<std::size_t>(section)];
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
    return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace korvane::viewer
