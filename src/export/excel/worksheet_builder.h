#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/cell_table.h"
#include "export/excel/excel_writer.h"

namespace korvane {

class CodePageText;
class ExcelFormats;
class OutputFile;
class SharedStringTable;
class SpoolFile;

// Everything cells need while they are turned into records.
struct CellContext {
    const CellTable& table;
    ExcelFormats& formats;
    SharedStringTable& strings;
    const ExcelWarning& warn;
    const ExcelLimits& limits;
    std::vector<const CodePageText*> styleDecoders;  // by style number; never empty
};

// A finished worksheet: where its pieces wait in the scratch files.
struct SheetPieces {
    std::u16string name;
    std::uint64_t headOffset = 0, headSize = 0;  // in the heads file: BOF .. ROW records
    std::size_t cellsFile = 0;
    std::uint64_t cellsOffset = 0, cellsSize = 0;
    std::uint64_t tailOffset = 0, tailSize = 0;  // in the heads file: MERGEDCELLS, EOF
    std::uint64_t size() const { return headSize + cellsSize + tailSize; }
};

// One worksheet being written: its row records in memory (at most one sheet's worth), its
// cell records in a scratch file, its merged ranges. It holds the columns firstColumn ..
// firstColumn + columnCount - 1 of the cell table.
class WorksheetBuilder {
public:
    WorksheetBuilder(CellContext& context, std::u16string name, int firstColumn, int columnCount,
                     SpoolFile& cells, std::size_t cellsFile, bool firstSheet);

    void addRow(const CellRow& row);
    std::int64_t rows() const { return rows_; }

    // Writes the head and tail into heads and returns where every piece is.
    SheetPieces finish(OutputFile& heads, bool showGridLines);

private:
    void appendRowRecord(std::uint16_t row, std::uint16_t firstColumn, std::uint16_t endColumn, std::uint16_t height);
    struct MergedRange {
        std::uint16_t firstRow, lastRow, firstColumn, lastColumn;
    };

    void writeCell(std::uint16_t row, std::uint16_t column, const Cell& cell);
    void writeText(std::uint16_t row, std::uint16_t column, std::uint16_t format, const Cell& cell);
    void putNumber(std::uint16_t row, std::uint16_t column, std::uint16_t format, double value);
    void noteMerge(std::uint16_t row, int column, const Cell& cell);
    std::string headRecords() const;
    std::string tailRecords() const;

    CellContext& context_;
    std::u16string name_;
    int firstColumn_;
    int columnCount_;
    SpoolFile& cells_;
    bool firstSheet_;
    SheetPieces pieces_;
    std::string rowRecords_;
    std::int64_t rows_ = 0;
    std::vector<MergedRange> merges_;
    std::u16string text_;
};

}  // namespace korvane
