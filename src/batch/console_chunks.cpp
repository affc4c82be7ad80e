#include "batch/console_chunks.h"

#include <algorithm>
#include <exception>

#include "batch/console_load.h"
#include "batch/deferred_errors.h"
#include "export/grid_cell_table.h"
#include "loading/table_load.h"

namespace korvane {
namespace {

std::string messageOfCurrent() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return {};
    }
}

// Shows nothing; with a limit, stops the load once that many records are stored (each
// record is announced once, before its fields are read).
class QuietObserver : public LoadObserver {
public:
    explicit QuietObserver(std::size_t limit = 0) : limit_(limit) {}
    bool stopRequested() const override { return limit_ != 0 && started_ > limit_; }
    void progress(std::int32_t) override { ++started_; }

private:
    std::size_t limit_;
    std::size_t started_ = 0;
};

// Passes every chunk to the visitor with the records before it.
class VisitedChunks : public ChunkConsumer {
public:
    explicit VisitedChunks(const RecordChunks::ChunkVisitor& visit, bool keepFailure)
        : visit_(visit), keepFailure_(keepFailure) {}

    void takeRecords(const MemoryTable& table) override {
        const std::size_t first = records_;
        records_ += table.recordCount();
        if (failure_) return;
        if (!keepFailure_) {
            visit_(table, first);
            return;
        }
        try {
            visit_(table, first);
        } catch (...) {
            failure_ = std::current_exception();
        }
    }
    void raiseFailure() const {
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    const RecordChunks::ChunkVisitor& visit_;
    bool keepFailure_;
    std::size_t records_ = 0;
    std::exception_ptr failure_;
};

}  // namespace

ConsoleTableChunks::ConsoleTableChunks(ChunkedLoadSetup setup, ConsoleDriver& driver)
    : setup_(std::move(setup)), driver_(driver), first_(std::make_unique<MemoryTable>()) {
    DiscardedErrors discarded;
    LoadRequest request = prepareLoad(setup_.kind, setup_.tablePath, *first_);
    request.conversion = setup_.conversion;
    request.keepStoredText = setup_.keepStoredText;
    request.errors = &discarded;
    QuietObserver observer(GridCellTable::kFitRecords);
    loadTable(request, observer);
}

LoadRequest ConsoleTableChunks::prepareRequest(MemoryTable& table) const {
    try {
        LoadRequest request = prepareLoad(setup_.kind, setup_.tablePath, table);
        request.conversion = setup_.conversion;
        request.keepStoredText = setup_.keepStoredText;
        request.chunkRecords = std::max<std::size_t>(setup_.chunkRecords, 1);
        return request;
    } catch (...) {
        throw ChunkedLoadFailure(false, messageOfCurrent());
    }
}

void ConsoleTableChunks::surveyChunks(const ChunkVisitor& visit) const {
    MemoryTable table;
    LoadRequest request = prepareRequest(table);
    DiscardedErrors discarded;
    request.errors = &discarded;
    VisitedChunks chunks(visit, false);
    request.chunks = &chunks;
    QuietObserver observer;
    try {
        loadTable(request, observer);
    } catch (...) {
        throw ChunkedLoadFailure(false, messageOfCurrent());
    }
}

void ConsoleTableChunks::loadChunks(const ChunkVisitor& visit) const {
    MemoryTable table;
    LoadRequest request = prepareRequest(table);
    VisitedChunks chunks(visit, true);
    request.chunks = &chunks;
    loadStarted_ = true;
    try {
        ConsoleLoad(std::move(request), setup_.quiet, driver_).run();
    } catch (...) {
        throw ChunkedLoadFailure(true, messageOfCurrent());
    }
    if (onLoaded) onLoaded();
    chunks.raiseFailure();
}

}  // namespace korvane
