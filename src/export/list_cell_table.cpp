#include "export/list_cell_table.h"

#include <algorithm>
#include <stdexcept>

namespace korvane {

ListCellTable::ListCellTable(std::vector<int> columnWidths, int headerRowCount)
    : columnWidths_(std::move(columnWidths)), headerRowCount_(headerRowCount) {}

int ListCellTable::addStyle(const CellStyle& style) {
    const auto found = std::find(styles_.begin(), styles_.end(), style);
    if (found != styles_.end()) return static_cast<int>(found - styles_.begin());
    styles_.push_back(style);
    return static_cast<int>(styles_.size()) - 1;
}

void ListCellTable::addRow(int height) {
    rows_.emplace_back();
    rows_.back().height = height;
}

void ListCellTable::addCell(Cell cell) {
    if (rows_.empty()) throw std::logic_error("ListCellTable::addCell before addRow");
    if (!cell.text.empty()) cell.text = storage_.emplace_back(cell.text);
    if (!cell.image.bytes.empty()) cell.image.bytes = storage_.emplace_back(cell.image.bytes);
    if (!cell.image.extension.empty()) cell.image.extension = storage_.emplace_back(cell.image.extension);
    rows_.back().cells.push_back(cell);
}

void ListCellTable::forEachRow(const RowVisitor& visit) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) visit(static_cast<std::int64_t>(i), rows_[i]);
}

}  // namespace korvane
