#include "export/chunked_cell_table.h"

#include <algorithm>
#include <mutex>

#include "loading/memory_table.h"

namespace korvane {

ChunkedCellTable::ChunkedCellTable(const GridView& firstView, const RecordChunks& chunks)
    : firstView_(firstView), chunks_(chunks), first_(firstView, true) {}

GridView ChunkedCellTable::chunkView(const MemoryTable& chunk) const {
    GridView view(chunk, firstView_.name);
    view.columns = firstView_.columns;
    view.showHeader = firstView_.showHeader;
    view.look = firstView_.look;
    // The widths fitted to the table's first records, not to the chunk's.
    int shown = 0;
    for (GridColumn& column : view.columns)
        if (column.visible) column.width = first_.columnWidth(shown++);
    return view;
}

std::int64_t ChunkedCellTable::rowCount() const {
    if (!records_) records_ = chunks_.recordCount();
    return static_cast<std::int64_t>(*records_) + headerRowCount();
}

void ChunkedCellTable::forEachRow(const RowVisitor& visit) const {
    first_.forEachHeaderRow(visit);
    chunks_.loadChunks([&](const MemoryTable& chunk, std::size_t firstOrdinal) {
        const GridView view = chunkView(chunk);
        GridCellTable(view, true).forEachRecordRow(firstOrdinal, visit, dateTexts_);
    });
}

// Fields no column shows are never needed; a column whose width has come to the longest text
// its values can give needs no more of them.
void ChunkedCellTable::settleFields(const std::vector<std::size_t>& widths,
                                    std::vector<std::atomic<bool>>& settled) const {
    for (int c = 0; c < first_.columnCount(); ++c) {
        const std::optional<std::size_t> possible = first_.longestPossibleText(c);
        const std::size_t field = static_cast<std::size_t>(first_.columnField(c));
        if (possible && widths[static_cast<std::size_t>(c)] >= *possible && field < settled.size())
            settled[field].store(true, std::memory_order_relaxed);
    }
}

// The longest text of each chunk's column, the longest of them all: what the whole table gives.
// Chunks are measured on the threads that read them; only the merge is taken in turn.
bool ChunkedCellTable::longestTexts(std::vector<std::size_t>& widths) const {
    first_.longestTexts(widths);
    const std::size_t fields = static_cast<std::size_t>(std::max(chunks_.firstRecords().fieldCount(), 0));
    std::vector<std::atomic<bool>> settled(fields);
    for (std::size_t field = 0; field < fields; ++field) settled[field].store(true, std::memory_order_relaxed);
    for (int c = 0; c < first_.columnCount(); ++c) {
        const std::size_t field = static_cast<std::size_t>(first_.columnField(c));
        if (field < fields) settled[field].store(false, std::memory_order_relaxed);
    }
    settleFields(widths, settled);
    std::size_t records = 0;
    std::mutex merging;
    chunks_.surveyChunks(
        [&](const MemoryTable& chunk) {
            const GridView view = chunkView(chunk);
            std::vector<std::size_t> chunkWidths;
            GridCellTable(view, true).longestTexts(chunkWidths);
            const std::lock_guard lock(merging);
            records += chunk.recordCount();
            for (std::size_t c = 0; c < widths.size() && c < chunkWidths.size(); ++c)
                widths[c] = std::max(widths[c], chunkWidths[c]);
            settleFields(widths, settled);
        },
        settled);
    records_ = records;
    return true;
}

}  // namespace korvane
