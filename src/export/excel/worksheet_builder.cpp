#include "export/excel/worksheet_builder.h"

#include <algorithm>

#include "common/byte_order.h"
#include "encoding/code_page_text.h"
#include "export/excel/biff_record.h"
#include "export/excel/excel_formats.h"
#include "export/excel/shared_string_table.h"
#include "export/export_messages.h"
#include "export/output_file.h"

namespace korvane {
namespace {

constexpr std::size_t kMaxMergedRangesPerRecord = 1024;
constexpr std::uint32_t kRowOptions = 0x000F0140;  // custom height; always-set bit; format 15

// Options of the worksheet window: headers, zero values, default grid colour and outline
// symbols shown; grid lines as the view shows them; the first sheet selected and shown.
constexpr std::uint16_t kWindowShowGrid = 0x0002;
constexpr std::uint16_t kWindowBase = 0x0004 | 0x0010 | 0x0020 | 0x0080;
constexpr std::uint16_t kWindowSelectedAndActive = 0x0200 | 0x0400;
constexpr std::uint16_t kGridLineColourIndex = 0x40;

// RK values hold 30-bit integers without a floating-point conversion.
constexpr std::int64_t kRkIntegerLimit = std::int64_t{1} << 29;
constexpr std::uint32_t kRkIntegerFlag = 0x2;

bool isLeadSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

WorksheetBuilder::WorksheetBuilder(CellContext& context, std::u16string name, int firstColumn,
                                   int columnCount, SpoolFile& cells, std::size_t cellsFile, bool firstSheet)
    : context_(context),
      name_(std::move(name)),
      firstColumn_(firstColumn),
      columnCount_(columnCount),
      cells_(cells),
      firstSheet_(firstSheet) {
    pieces_.name = name_;
    pieces_.cellsFile = cellsFile;
    pieces_.cellsOffset = cells.position();
}

// A ROW record for every row of the sheet: put together in place, with no record object of
// its own, and the sheet's whole list reserved at its first row (pages it never reaches are
// never touched).
void WorksheetBuilder::appendRowRecord(std::uint16_t row, std::uint16_t firstColumn, std::uint16_t endColumn,
                                       std::uint16_t height) {
    constexpr std::size_t kRowData = 16;
    std::uint8_t record[biff::kRecordHeaderSize + kRowData] = {};
    std::uint8_t* data = record + biff::kRecordHeaderSize;
    bytes::putLe16(record, biff::record::kRow);
    bytes::putLe16(record + 2, kRowData);
    bytes::putLe16(data, row);
    bytes::putLe16(data + 2, firstColumn);
    bytes::putLe16(data + 4, endColumn);
    bytes::putLe16(data + 6, height);
    // data + 8: no row block offset; data + 10: reserved
    bytes::putLe32(data + 12, kRowOptions);
    if (rowRecords_.empty())
        rowRecords_.reserve(static_cast<std::size_t>(std::max<std::int64_t>(context_.limits.rowsPerSheet, 1)) *
                            sizeof record);
    rowRecords_.append(reinterpret_cast<const char*>(record), sizeof record);
}

void WorksheetBuilder::addRow(const CellRow& row) {
    const auto sheetRow = static_cast<std::uint16_t>(rows_);
    int minColumn = -1, maxColumn = -1;
    for (const Cell& cell : row.cells) {
        const int column = cell.column - firstColumn_;
        if (column < 0 || column >= columnCount_) continue;
        if (minColumn < 0) minColumn = column;
        maxColumn = std::max(maxColumn, column);
        writeCell(sheetRow, static_cast<std::uint16_t>(column), cell);
        noteMerge(sheetRow, column, cell);
    }
    appendRowRecord(sheetRow, static_cast<std::uint16_t>(std::max(minColumn, 0)),
                    static_cast<std::uint16_t>(maxColumn + 1), excelRowHeight(row.height));
    ++rows_;
}

std::string WorksheetBuilder::headRecords() const {
    std::string head = biff::bofRecord(biff::kWorksheetSubstream);
    biff::Record dimensions(biff::record::kDimensions);
    dimensions.u32(0).u32(static_cast<std::uint32_t>(rows_)).u16(0).u16(static_cast<std::uint16_t>(columnCount_)).u16(0);
    dimensions.appendTo(head);
    return head;
}

std::string WorksheetBuilder::tailRecords() const {
    std::string tail;
    for (std::size_t start = 0; start < merges_.size(); start += kMaxMergedRangesPerRecord) {
        const std::size_t count = std::min(kMaxMergedRangesPerRecord, merges_.size() - start);
        biff::Record merged(biff::record::kMergedCells);
        merged.u16(static_cast<std::uint16_t>(count));
        for (std::size_t i = start; i < start + count; ++i)
            merged.u16(merges_[i].firstRow).u16(merges_[i].lastRow).u16(merges_[i].firstColumn).u16(merges_[i].lastColumn);
        merged.appendTo(tail);
    }
    tail += biff::eofRecord();
    return tail;
}

SheetPieces WorksheetBuilder::finish(OutputFile& heads, bool showGridLines) {
    pieces_.cellsSize = cells_.position() - pieces_.cellsOffset;

    std::string head = headRecords();
    biff::Record window(biff::record::kWindow2);
    window.u16(static_cast<std::uint16_t>(kWindowBase | (showGridLines ? kWindowShowGrid : 0) |
                                          (firstSheet_ ? kWindowSelectedAndActive : 0)))
        .u16(0).u16(0).u16(kGridLineColourIndex).u16(0).u16(0).u16(0).u32(0);
    window.appendTo(head);
    for (int c = 0; c < columnCount_; ++c) {
        biff::Record column(biff::record::kColInfo);
        column.u16(static_cast<std::uint16_t>(c))
            .u16(static_cast<std::uint16_t>(c))
            .u16(excelColumnWidth(context_.table.columnWidth(firstColumn_ + c)))
            .u16(ExcelFormats::kDefaultCellFormat)
            .u16(0)
            .u16(0);
        column.appendTo(head);
    }
    pieces_.headOffset = heads.position();
    heads.write(head);
    heads.write(rowRecords_);
    pieces_.headSize = heads.position() - pieces_.headOffset;
    rowRecords_.clear();
    rowRecords_.shrink_to_fit();

    const std::string tail = tailRecords();
    pieces_.tailOffset = heads.position();
    heads.write(tail);
    pieces_.tailSize = tail.size();
    return pieces_;
}

void WorksheetBuilder::writeCell(std::uint16_t row, std::uint16_t column, const Cell& cell) {
    const std::uint16_t format =
        context_.formats.cellFormat(cell.style, cell.kind == CellKind::Float ? cell.decimals : -1);
    switch (cell.kind) {
        case CellKind::Text:
            if (!cell.text.empty()) {
                writeText(row, column, format, cell);
                return;
            }
            break;
        case CellKind::Integer:
            if (cell.integer >= -kRkIntegerLimit && cell.integer < kRkIntegerLimit) {
                biff::CellRecord(biff::record::kRk, row, column, format)
                    .u32(static_cast<std::uint32_t>(cell.integer * 4) | kRkIntegerFlag)
                    .writeTo(cells_);
            } else {
                putNumber(row, column, format, static_cast<double>(cell.integer));
            }
            return;
        case CellKind::Float: putNumber(row, column, format, cell.number); return;
        case CellKind::Image:  // pictures have no place in a cell of the workbook
        case CellKind::Empty: break;
    }
    biff::CellRecord(biff::record::kBlank, row, column, format).writeTo(cells_);
}

void WorksheetBuilder::writeText(std::uint16_t row, std::uint16_t column, std::uint16_t format,
                                 const Cell& cell) {
    const auto style = static_cast<std::size_t>(cell.style);
    const CodePageText& decoder = style < context_.styleDecoders.size() ? *context_.styleDecoders[style]
                                                                         : *context_.styleDecoders.front();
    text_.clear();
    decoder.appendUtf16(cell.text, text_);
    const std::size_t limit = context_.limits.cellTextLength;
    if (text_.size() > limit) {
        const std::size_t length = text_.size();
        text_.resize(limit > 0 && isLeadSurrogate(text_[limit - 1]) ? limit - 1 : limit);
        if (context_.warn)
            context_.warn(export_messages::excelTextCut(utf16ToUtf8(name_), row, column, length, limit));
    }
    biff::CellRecord(biff::record::kLabelSst, row, column, format).u32(context_.strings.add(text_)).writeTo(cells_);
}

void WorksheetBuilder::putNumber(std::uint16_t row, std::uint16_t column, std::uint16_t format, double value) {
    biff::CellRecord(biff::record::kNumber, row, column, format).f64(value).writeTo(cells_);
}

// A spanned cell becomes a merged range, cut at the worksheet's edges.
void WorksheetBuilder::noteMerge(std::uint16_t row, int column, const Cell& cell) {
    if (cell.colSpan <= 1 && cell.rowSpan <= 1) return;
    const std::int64_t lastRow =
        std::min<std::int64_t>(row + std::max(cell.rowSpan, 1) - 1, context_.limits.rowsPerSheet - 1);
    const int lastColumn = std::min(column + std::max(cell.colSpan, 1) - 1, columnCount_ - 1);
    if (lastRow == row && lastColumn == column) return;
    merges_.push_back({row, static_cast<std::uint16_t>(lastRow), static_cast<std::uint16_t>(column),
                       static_cast<std::uint16_t>(lastColumn)});
}

}  // namespace korvane
