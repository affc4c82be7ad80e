#pragma once

#include <deque>
#include <string>
#include <vector>

#include "encoding/code_page_text.h"
#include "export/cell_table.h"

namespace korvane {

// A cell table held wholly in memory, for small tables such as the information panel.
class ListCellTable : public CellTable {
public:
    ListCellTable(std::vector<int> columnWidths, int headerRowCount);

    // The style's number; an equal style already listed keeps its number.
    int addStyle(const CellStyle& style);
    // Starts a new row.
    void addRow(int height);
    // Adds a cell to the last row; its text and picture bytes are copied.
    void addCell(Cell cell);
    void setShowGridLines(bool show) { showGridLines_ = show; }
    // The code page of the texts added (UTF-8 unless set).
    void setTextCodePage(int codePage) { textCodePage_ = codePage; }

    int columnCount() const override { return static_cast<int>(columnWidths_.size()); }
    int columnWidth(int column) const override { return columnWidths_.at(static_cast<std::size_t>(column)); }
    std::int64_t rowCount() const override { return static_cast<std::int64_t>(rows_.size()); }
    int headerRowCount() const override { return headerRowCount_; }
    const std::vector<CellStyle>& styles() const override { return styles_; }
    bool showGridLines() const override { return showGridLines_; }
    int textCodePage() const override { return textCodePage_; }
    void forEachRow(const RowVisitor& visit) const override;

private:
    std::vector<int> columnWidths_;
    int headerRowCount_;
    bool showGridLines_ = true;
    int textCodePage_ = kUtf8CodePage;
    std::vector<CellStyle> styles_;
    std::vector<CellRow> rows_;
    std::deque<std::string> storage_;  // stable homes of the cells' bytes
};

}  // namespace korvane
