#include "export/chunked_cell_table.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>

#include "export/rows_in_turns.h"
#include "loading/memory_table.h"

namespace korvane {
namespace {

// Rows formatted by one thread before the other takes its turn: enough to make the hand-over
// rare, few enough for a block's bytes to stay in the cache.
constexpr std::size_t kBlockRows = 512;

// Whether the writer keeps the load waiting. A writer that waits for its chunks gains nothing
// from a second thread: the load is the slower stage, and both cores are better left to it.
class WriterPace {
public:
    using Clock = std::chrono::steady_clock;

    void chunkArrived() {
        started_ = Clock::now();
        if (visited_) waited_ = started_ - visitEnded_;
    }
    void chunkVisited() {
        visitEnded_ = Clock::now();
        worked_ = visitEnded_ - started_;
        visited_ = true;
    }
    // Until a chunk has been visited, the writer is taken to be the slower stage.
    bool writerIsSlower() const { return !visited_ || waited_ * 8 < worked_; }

private:
    Clock::time_point started_;
    Clock::time_point visitEnded_;
    Clock::duration waited_{};
    Clock::duration worked_{};
    bool visited_ = false;
};

}  // namespace

ChunkedCellTable::ChunkedCellTable(const GridView& firstView, const TableSurvey& survey, const ChunkFeed& feed)
    : firstView_(firstView), survey_(survey), feed_(feed), first_(firstView, true) {}

GridView ChunkedCellTable::chunkView(const MemoryTable& chunk) const {
    GridView view(chunk, firstView_.name);
    view.columns = firstView_.columns;
    view.showHeader = firstView_.showHeader;
    view.look = firstView_.look;
    view.textCodePage = firstView_.textCodePage;
    // The widths fitted to the table's first records, not to the chunk's.
    int shown = 0;
    for (GridColumn& column : view.columns)
        if (column.visible) column.width = first_.columnWidth(shown++);
    return view;
}

GridView ChunkedCellTable::batchView(const RecordBatch& batch) const {
    GridView view = chunkView(batch.table);
    if (batch.records) view.selectedRecords = *batch.records;
    return view;
}

std::int64_t ChunkedCellTable::rowCount() const {
    if (!records_) records_ = survey_.recordCount();
    return static_cast<std::int64_t>(*records_) + headerRowCount();
}

void ChunkedCellTable::forEachRow(const RowVisitor& visit) const {
    first_.forEachHeaderRow(visit);
    feed_.forEachBatch([&](const RecordBatch& batch) {
        const GridView view = batchView(batch);
        GridCellTable(view, batch.records == nullptr).forEachRecordRow(batch.firstOrdinal, visit, dateTexts_);
    });
}

bool ChunkedCellTable::writeTextLines(TextLines& lines) const {
    first_.writeTextHeader(lines);
    feed_.forEachBatch([&](const RecordBatch& batch) {
        const GridView view = batchView(batch);
        GridCellTable(view, batch.records == nullptr).writeTextRecords(lines);
    });
    return true;
}

void ChunkedCellTable::formatRows(const FormatterMaker& make, const BytesSink& sink) const {
    const std::unique_ptr<RowFormatter> mine = make();
    std::string bytes;
    first_.forEachHeaderRow([&](std::int64_t, const CellRow& row) { mine->format(row, bytes); });
    const bool turnsPossible = !first_.showsPictures();
    std::unique_ptr<RowFormatter> second;
    GridCellTable::KeptDateTexts secondDates;
    std::optional<RowsInTurns> turns;
    WriterPace pace;
    feed_.forEachBatch([&](const RecordBatch& batch) {
        pace.chunkArrived();
        const std::size_t firstOrdinal = batch.firstOrdinal;
        const GridView view = batchView(batch);
        const GridCellTable cells(view, batch.records == nullptr);
        const std::size_t records = cells.recordCount();
        if (turnsPossible && records >= 4 * kBlockRows && pace.writerIsSlower()) {
            if (!bytes.empty()) sink(bytes);
            bytes.clear();
            if (!second) second = make();
            if (!turns) turns.emplace();
            turns->format(
                records, kBlockRows,
                [&](int side, std::size_t begin, std::size_t end, std::string& out) {
                    RowFormatter& formatter = side == 0 ? *mine : *second;
                    cells.forEachRecordRow(
                        firstOrdinal, begin, end, [&](std::int64_t, const CellRow& row) { formatter.format(row, out); },
                        side == 0 ? dateTexts_ : secondDates);
                },
                sink);
        } else {
            cells.forEachRecordRow(
                firstOrdinal,
                [&](std::int64_t, const CellRow& row) {
                    mine->format(row, bytes);
                    if (bytes.size() < kRowPieceSize) return;
                    sink(bytes);
                    bytes.clear();
                },
                dateTexts_);
        }
        pace.chunkVisited();
    });
    if (!bytes.empty()) sink(bytes);
}

// Fields no column shows are never needed; a column whose width has come to the longest text
// its values can give needs no more of them. A number field needs only values that may
// print longer than its narrowest column is already.
void ChunkedCellTable::narrowNeeds(const std::vector<std::size_t>& widths, MeasuredFields& measured) const {
    std::vector<std::optional<std::size_t>> narrowest(measured.size());
    for (int c = 0; c < first_.columnCount(); ++c) {
        const std::size_t field = static_cast<std::size_t>(first_.columnField(c));
        if (field >= measured.size()) continue;
        const std::size_t width = widths[static_cast<std::size_t>(c)];
        const std::optional<std::size_t> possible = first_.longestPossibleText(c);
        if (possible && width >= *possible) measured.settle(field);
        narrowest[field] = std::min(narrowest[field].value_or(width), width);
    }
    for (std::size_t field = 0; field < measured.size(); ++field)
        if (narrowest[field] && measured.textForm(field) != MeasuredFields::TextForm::None)
            measured.raiseLongest(field, *narrowest[field]);
}

// The longest text of each chunk's column, the longest of them all: what the whole table gives.
// Chunks are measured on the threads that read them; only the merge is taken in turn.
bool ChunkedCellTable::longestTexts(std::vector<std::size_t>& widths) const {
    first_.longestTexts(widths);
    const std::size_t fields = static_cast<std::size_t>(std::max(firstView_.table.fieldCount(), 0));
    MeasuredFields measured(fields);
    std::vector<bool> shown(fields, false);
    for (int c = 0; c < first_.columnCount(); ++c) {
        const std::size_t field = static_cast<std::size_t>(first_.columnField(c));
        if (field >= fields) continue;
        shown[field] = true;
        measured.setTextForm(field, first_.measuredTextForm(c));
    }
    for (std::size_t field = 0; field < fields; ++field)
        if (!shown[field]) measured.settle(field);
    narrowNeeds(widths, measured);
    std::size_t records = 0;
    std::mutex merging;
    survey_.surveyChunks(
        [&](const MemoryTable& chunk) {
            const GridView view = chunkView(chunk);
            std::vector<std::size_t> chunkWidths;
            GridCellTable(view, true).longestTexts(chunkWidths, &measured);
            const std::lock_guard lock(merging);
            records += chunk.recordCount();
            for (std::size_t c = 0; c < widths.size() && c < chunkWidths.size(); ++c)
                widths[c] = std::max(widths[c], chunkWidths[c]);
            narrowNeeds(widths, measured);
        },
        measured);
    records_ = records;
    return true;
}

}  // namespace korvane
