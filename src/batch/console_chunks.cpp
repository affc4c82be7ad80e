#include "batch/console_chunks.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "batch/console_load.h"
#include "batch/deferred_errors.h"
#include "export/grid_cell_table.h"
#include "loading/table_load.h"

namespace korvane {
namespace {

std::string messageOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return {};
    }
}

std::string messageOfCurrent() { return messageOf(std::current_exception()); }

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

// The meeting point of a load on a thread of its own and the visits of its chunks on the
// caller's: the load hands a full chunk over into the ready table as soon as the chunk before
// has been visited, so one chunk is read while the other is visited and two are held at most.
class ChunkHandOff : public ChunkConsumer {
public:
    explicit ChunkHandOff(MemoryTable& ready) : ready_(ready) {}

    // On the load's thread.
    void takeRecords(MemoryTable& table) override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !full_; });
        ready_.takeRecordsFrom(table);
        full_ = true;
        changed_.notify_all();
    }
    void finish() {
        const std::lock_guard lock(mutex_);
        finished_ = true;
        changed_.notify_all();
    }

    // On the visiting thread: waits for the next chunk; false when the load has ended.
    bool next() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return full_ || finished_; });
        return full_;
    }
    void release() {
        const std::lock_guard lock(mutex_);
        full_ = false;
        changed_.notify_all();
    }

private:
    MemoryTable& ready_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool full_ = false;
    bool finished_ = false;
};

struct PassFailures {
    std::exception_ptr load;
    std::exception_ptr visit;
};

// Runs load (which loads the request) on a thread of its own and visits the chunks on this
// one. A visit that fails leaves the rest of the chunks unvisited; the load goes on to its end.
PassFailures loadAlongside(LoadRequest& request, MemoryTable& ready, const std::function<void()>& load,
                           const RecordChunks::ChunkVisitor& visit) {
    ChunkHandOff handOff(ready);
    request.chunks = &handOff;
    PassFailures failures;
    std::thread loader([&] {
        try {
            load();
        } catch (...) {
            failures.load = std::current_exception();
        }
        handOff.finish();
    });
    std::size_t first = 0;
    while (handOff.next()) {
        if (!failures.visit) {
            try {
                visit(ready, first);
            } catch (...) {
                failures.visit = std::current_exception();
            }
        }
        first += ready.recordCount();
        handOff.release();
    }
    loader.join();
    return failures;
}

// Visits every chunk on the load's own thread. A visit that fails leaves the rest of the
// chunks unvisited; the load goes on to its end.
class VisitingConsumer : public ChunkConsumer {
public:
    VisitingConsumer(const RecordChunks::SurveyVisitor& visit, std::exception_ptr& failure)
        : visit_(visit), failure_(failure) {}
    void takeRecords(MemoryTable& table) override {
        if (failure_) return;
        try {
            visit_(table);
        } catch (...) {
            failure_ = std::current_exception();
        }
    }

private:
    const RecordChunks::SurveyVisitor& visit_;
    std::exception_ptr& failure_;
};

}  // namespace

ConsoleTableChunks::ConsoleTableChunks(ChunkedLoadSetup setup, ConsoleDriver& driver)
    : setup_(std::move(setup)), driver_(driver), first_(std::make_unique<MemoryTable>()) {
    DiscardedErrors discarded;
    LoadRequest request = prepareLoad(setup_.kind, setup_.tablePath, *first_);
    request.conversion = setup_.conversion;
    request.errors = &discarded;
    QuietObserver observer(GridCellTable::kFitRecords);
    loadTable(request, observer);
}

LoadRequest ConsoleTableChunks::prepareRequest(MemoryTable& table) const {
    try {
        LoadRequest request = prepareLoad(setup_.kind, setup_.tablePath, table);
        request.conversion = setup_.conversion;
        request.chunkRecords = std::max<std::size_t>(setup_.chunkRecords, 1);
        return request;
    } catch (...) {
        throw ChunkedLoadFailure(false, messageOfCurrent());
    }
}

std::size_t ConsoleTableChunks::recordCount() const {
    MemoryTable table;
    const LoadRequest request = prepareRequest(table);
    try {
        return countTableRecords(request);
    } catch (...) {
        throw ChunkedLoadFailure(false, messageOfCurrent());
    }
}

void ConsoleTableChunks::surveyChunks(const SurveyVisitor& visit, const MeasuredFields& measured) const {
    const std::size_t partCount = std::max<std::size_t>(setup_.surveyParts, 1);
    std::vector<PassFailures> failures(partCount);
    const auto surveyPart = [&](std::size_t part) {
        try {
            MemoryTable table;
            LoadRequest request = prepareRequest(table);
            request.part = part;
            request.partCount = partCount;
            request.measured = &measured;
            DiscardedErrors discarded;
            request.errors = &discarded;
            VisitingConsumer visiting(visit, failures[part].visit);
            request.chunks = &visiting;
            QuietObserver observer;
            loadTable(request, observer);
        } catch (...) {
            failures[part].load = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t part = 1; part < partCount; ++part) threads.emplace_back(surveyPart, part);
    surveyPart(0);
    for (std::thread& thread : threads) thread.join();
    // What a survey of the whole table in one part would have met first.
    for (const PassFailures& failure : failures) {
        if (failure.load) throw ChunkedLoadFailure(false, messageOf(failure.load));
        if (failure.visit) throw ChunkedLoadFailure(false, messageOf(failure.visit));
    }
}

void ConsoleTableChunks::loadChunks(const ChunkVisitor& visit) const {
    MemoryTable table;
    MemoryTable ready;
    LoadRequest request = prepareRequest(table);
    prepareRequest(ready);
    loadStarted_ = true;
    // The progress line is drawn from the load's thread while this one only writes the export.
    const PassFailures failures = loadAlongside(
        request, ready,
        [&] {
            ConsoleLoad load(request, setup_.quiet, driver_);
            load.run();
            problems_ = load.problems();
        },
        visit);
    if (failures.load) throw ChunkedLoadFailure(true, messageOf(failures.load));
    if (onLoaded) onLoaded();
    if (failures.visit) std::rethrow_exception(failures.visit);
}

}  // namespace korvane
