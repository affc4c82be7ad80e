#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "export/grid_cell_table.h"
#include "export/grid_view.h"
#include "export/chunk_feed.h"
#include "export/table_writer.h"

namespace korvane {

// The cells a table view shows (see GridCellTable: every record, the same rows, styles and
// widths) for a table read a batch of records at a time: forEachRow takes the batches of the
// feed, the longest texts take a survey pass of their own (which also counts the records),
// and the row count is otherwise counted.
class ChunkedCellTable : public CellTable {
public:
    // firstView: a view of the table's first records; its columns, captions and look are
    // every batch's. All three must outlive this table.
    ChunkedCellTable(const GridView& firstView, const TableSurvey& survey, const ChunkFeed& feed);

    int columnCount() const override { return first_.columnCount(); }
    int columnWidth(int column) const override { return first_.columnWidth(column); }
    std::int64_t rowCount() const override;
    int headerRowCount() const override { return first_.headerRowCount(); }
    const std::vector<CellStyle>& styles() const override { return first_.styles(); }
    bool showGridLines() const override { return first_.showGridLines(); }
    int textCodePage() const override { return first_.textCodePage(); }
    void forEachRow(const RowVisitor& visit) const override;
    // While the writer is slower than the load, a chunk's rows are formatted on two threads in
    // turns (not when a column may show pictures, which one thread saves in order).
    void formatRows(const FormatterMaker& make, const BytesSink& sink) const override;
    bool longestTexts(std::vector<std::size_t>& widths) const override;
    bool writeTextLines(TextLines& lines) const override;

private:
    // A view of one chunk with the first view's columns at their fitted widths (and the
    // batch's records as its selection, when it lists them).
    GridView chunkView(const MemoryTable& chunk) const;
    GridView batchView(const RecordBatch& batch) const;
    // Tells the survey what the widths no longer need read (by memory field number).
    void narrowNeeds(const std::vector<std::size_t>& widths, MeasuredFields& measured) const;

    const GridView& firstView_;
    const TableSurvey& survey_;
    const ChunkFeed& feed_;
    GridCellTable first_;
    mutable std::optional<std::size_t> records_;
    mutable GridCellTable::KeptDateTexts dateTexts_;  // from chunk to chunk of forEachRow
};

}  // namespace korvane
