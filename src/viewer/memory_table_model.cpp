#include "viewer/memory_table_model.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include <QImage>
#include <QPainter>
#include <string>

#include "common/graphic_kind.h"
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
    pictures_.clear();
    layout_.reset();
    captions_.clear();
    rightAligned_.clear();
    decimals_.clear();
    rows_ = 0;
    if (table_ != nullptr) {
        for (int field = 0; field < table_->fieldCount(); ++field) {
            captions_.push_back(fromTableText(table_->fields(field).fieldName()));
            rightAligned_.push_back(isNumericStorage(table_->fields(field).storage()));
            decimals_.push_back(declaredDecimals(*table_, field));
        }
        rows_ = static_cast<int>(totalRecords());
    }
    endResetModel();
}

std::size_t MemoryTableModel::totalRecords() const {
    if (table_ == nullptr || !table_->active()) return 0;
    // The view counts rows in int.
    return std::min<std::size_t>(table_->recordCount(), std::numeric_limits<int>::max());
}

int MemoryTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int MemoryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(captions_.size());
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
        for (std::size_t column = 0; column < row.cells.size(); ++column) {
            const Cell& cell = row.cells[column];
            block->texts.push_back(displayText(cell, column < decimals_.size() ? decimals_[column] : -1));
            block->pictures.push_back(cell.kind == CellKind::Image);
        }
    });
    Block* stored = block.release();
    blocks_.insert(key, stored);
    return *stored;
}

QVariant MemoryTableModel::data(const QModelIndex& index, int role) const {
    if (table_ == nullptr || !index.isValid() || index.row() >= rows_ ||
        index.column() >= static_cast<int>(captions_.size())) {
        return {};
    }
    const auto column = static_cast<std::size_t>(index.column());
    if (layout_ && layout_->grouped() && isGroupRow(index.row())) {
        // A group row's cells are empty; the delegate draws its caption across the row.
        if (role == GroupCaptionRole) return groupCaption(index.row());
        if (role == GroupLevelRole) return layout_->groups()[layout_->rowAt(index.row()).group].level;
        if (role == GroupExpandedRole) return layout_->groups()[layout_->rowAt(index.row()).group].expanded;
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::AlignVCenter | (rightAligned_[column] ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::DecorationRole) return {};
    const std::size_t record = recordOf(index.row());
    const Block& block = blockOf(record);
    const std::size_t at = (record % kBlockRecords) * captions_.size() + column;
    if (at >= block.texts.size()) return {};
    if (!block.pictures[at]) return role == Qt::DecorationRole ? QVariant() : QVariant(block.texts[at]);
    // A picture that decodes shows instead of its kind's name, which stays as the tool tip.
    if (role == Qt::ToolTipRole) return block.texts[at];
    const QPixmap picture = pictureImage(index);
    if (role == Qt::DecorationRole) return picture.isNull() ? QVariant() : QVariant(picture);
    return picture.isNull() ? block.texts[at] : QString();
}

bool MemoryTableModel::isPicture(const QModelIndex& index) const {
    if (table_ == nullptr || !index.isValid() || index.row() >= rows_ || isGroupRow(index.row())) return false;
    const std::size_t record = recordOf(index.row());
    const Block& block = blockOf(record);
    const std::size_t at = (record % kBlockRecords) * captions_.size() + static_cast<std::size_t>(index.column());
    return at < block.pictures.size() && block.pictures[at];
}

bool MemoryTableModel::rowHasPicture(int row) const {
    if (table_ == nullptr || row < 0 || row >= rows_ || isGroupRow(row)) return false;
    const std::size_t record = recordOf(row);
    const Block& block = blockOf(record);
    const std::size_t first = (record % kBlockRecords) * captions_.size();
    for (std::size_t at = first; at < first + captions_.size() && at < block.pictures.size(); ++at) {
        if (block.pictures[at]) return true;
    }
    return false;
}

std::optional<MemoryTableModel::Picture> MemoryTableModel::pictureAt(const QModelIndex& index) const {
    if (!isPicture(index)) return std::nullopt;
    const auto bytes = table_->asBytes(recordOf(index.row()), index.column());
    const std::size_t start = std::min(graphicDataOffset(bytes), bytes.size());
    QString extension = data(index, Qt::ToolTipRole).toString();  // "(bmp)"
    extension.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    return Picture{QByteArray(reinterpret_cast<const char*>(bytes.data()) + start,
                              static_cast<qsizetype>(bytes.size() - start)),
                   extension};
}

QPixmap MemoryTableModel::pictureImage(const QModelIndex& index) const {
    const quint64 key = static_cast<quint64>(recordOf(index.row())) * captions_.size() + static_cast<quint64>(index.column());
    if (const QPixmap* cached = pictures_.object(key)) return *cached;
    QImage image;
    if (const std::optional<Picture> picture = pictureAt(index)) image.loadFromData(picture->bytes);
    if (!image.isNull() && pictureHeight_ > 0 && image.height() > pictureHeight_) {
        image = image.scaledToHeight(pictureHeight_, Qt::SmoothTransformation);
    }
    auto* pixmap = new QPixmap(QPixmap::fromImage(image));
    const auto cost = static_cast<qsizetype>(std::max<qint64>(1, pixmap->width() * pixmap->height() * 4 / 1024));
    pictures_.insert(key, pixmap, cost);
    return pictures_.object(key) != nullptr ? *pictures_.object(key) : QPixmap::fromImage(image);
}

void MemoryTableModel::setLayout(std::unique_ptr<RowLayout> layout) {
    if (table_ == nullptr) return;
    // Rows go and come rather than the model being reset: the columns keep their widths and
    // their hidden state.
    if (rows_ > 0) {
        beginRemoveRows({}, 0, rows_ - 1);
        rows_ = 0;
        endRemoveRows();
    }
    layout_ = std::move(layout);
    const int rows = layout_ ? layout_->rowCount() : static_cast<int>(totalRecords());
    if (rows == 0) return;
    beginInsertRows({}, 0, rows - 1);
    rows_ = rows;
    endInsertRows();
}

std::vector<std::size_t> MemoryTableModel::shownRecords() const {
    std::vector<std::size_t> records;
    if (layout_) {
        records.assign(layout_->records().begin(), layout_->records().end());
    } else {
        records.resize(totalRecords());
        std::iota(records.begin(), records.end(), std::size_t{0});
    }
    return records;
}

void MemoryTableModel::setGroupExpanded(int row, bool expanded) {
    if (!layout_ || row < 0 || row >= rows_) return;
    const RowLayout::Row at = layout_->rowAt(row);
    if (!at.isGroup || layout_->groups()[at.group].expanded == expanded) return;
    const int under = layout_->rowsUnder(at.group);
    if (expanded) {
        if (under > 0) beginInsertRows({}, row + 1, row + under);
        layout_->setExpanded(at.group, true);
        rows_ = layout_->rowCount();
        if (under > 0) endInsertRows();
    } else {
        if (under > 0) beginRemoveRows({}, row + 1, row + under);
        layout_->setExpanded(at.group, false);
        rows_ = layout_->rowCount();
        if (under > 0) endRemoveRows();
    }
    const QModelIndex groupRow = index(row, 0);
    emit dataChanged(groupRow, groupRow);
}

void MemoryTableModel::setAllGroupsExpanded(bool expanded) {
    if (!layout_ || !layout_->grouped()) return;
    if (rows_ > 0) {
        beginRemoveRows({}, 0, rows_ - 1);
        rows_ = 0;
        endRemoveRows();
    }
    layout_->setAllExpanded(expanded);
    if (layout_->rowCount() == 0) return;
    beginInsertRows({}, 0, layout_->rowCount() - 1);
    rows_ = layout_->rowCount();
    endInsertRows();
}

QString MemoryTableModel::groupCaption(int row) const {
    const RowLayout::Row at = layout_->rowAt(row);
    const RowLayout::Group& group = layout_->groups()[at.group];
    const int column = layout_->groupColumns()[group.level];
    const Block& block = blockOf(at.record);
    const std::size_t cell = (at.record % kBlockRecords) * captions_.size() + static_cast<std::size_t>(column);
    const QString value = cell < block.texts.size() ? block.texts[cell] : QString();
    return QStringLiteral("%1: %2 (%L3)")
        .arg(captions_[static_cast<std::size_t>(column)], value.isEmpty() ? QStringLiteral("(empty)") : value)
        .arg(group.end - group.begin);
}

QStringList MemoryTableModel::columnValues(int column, int limit) const {
    QStringList values;
    if (table_ == nullptr || column < 0 || column >= columnCount()) return values;
    const std::size_t total = totalRecords();
    for (std::size_t record = 0; record < total && values.size() < limit; ++record) {
        const Block& block = blockOf(record);
        const std::size_t at = (record % kBlockRecords) * captions_.size() + static_cast<std::size_t>(column);
        if (at < block.texts.size() && !block.texts[at].isEmpty() && !values.contains(block.texts[at])) {
            values.push_back(block.texts[at]);
        }
    }
    return values;
}

void MemoryTableModel::setPictureHeight(int pixels) {
    if (pixels == pictureHeight_) return;
    pictureHeight_ = pixels;
    pictures_.clear();
    if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1), {Qt::DecorationRole});
}

void MemoryTableModel::setHeaderMarks(bool dropDowns, const std::vector<int>& filtered) {
    if (dropDowns == dropDownMarks_ && filtered == filteredColumns_) return;
    dropDownMarks_ = dropDowns;
    filteredColumns_ = filtered;
    if (!captions_.empty()) emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(captions_.size()) - 1);
}

namespace {

// The header marks: a drop-down arrow, and a funnel for a column whose filter holds. They
// are small: the columns keep their widths when the filter is switched on.
QPixmap headerMark(bool filtered) {
    constexpr int kSize = 9;
    QPixmap mark(kSize, kSize);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (filtered) {
        painter.setBrush(QColor(0x1F, 0x4F, 0xC8));
        const QPointF funnel[] = {{0, 0.5}, {9, 0.5}, {5.8, 4.5}, {5.8, 9}, {3.2, 7.5}, {3.2, 4.5}};
        painter.drawPolygon(funnel, 6);
    } else {
        painter.setBrush(QColor(0x60, 0x60, 0x60));
        const QPointF arrow[] = {{1, 3}, {8, 3}, {4.5, 7}};
        painter.drawPolygon(arrow, 3);
    }
    return mark;
}

}  // namespace

QVariant MemoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section >= 0 && section < static_cast<int>(captions_.size())) {
        if (role == Qt::DisplayRole) return captions_[static_cast<std::size_t>(section)];
        const bool filtered =
            std::find(filteredColumns_.begin(), filteredColumns_.end(), section) != filteredColumns_.end();
        if (role == Qt::DecorationRole && (filtered || (dropDownMarks_ && section > 0))) {
            static const QPixmap arrow = headerMark(false);
            static const QPixmap funnel = headerMark(true);
            return filtered ? funnel : arrow;
        }
        if (role == Qt::ToolTipRole && filtered) return QStringLiteral("A filter holds rows of this column back");
    }
    // Rows are numbered by their records, so a filtered row keeps its number.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole && section >= 0 && section < rows_) {
        if (isGroupRow(section)) return QString();
        return static_cast<qulonglong>(recordOf(section) + 1);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace korvane::viewer
