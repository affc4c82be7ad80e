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

// The meeting point of a load on a thread of its own and the visits of its chunks on the
// caller's: the load hands a full chunk over into one of two ready tables as soon as one is
// free, so the load can run a chunk ahead of the visits (and the visits one behind the load)
// when either is held up for a while, and three chunks are held at most.
class ChunkHandOff {
public:
    ChunkHandOff(MemoryTable& first, MemoryTable& second) : ready_{&first, &second} {}

    // On the load's thread.
    void takeRecords(MemoryTable& table) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return filled_ < kReady; });
        ready_[(head_ + filled_) % kReady]->takeRecordsFrom(table);
        ++filled_;
        changed_.notify_all();
    }
    void finish() {
        const std::lock_guard lock(mutex_);
        finished_ = true;
        changed_.notify_all();
    }

    // On the visiting thread: waits for the next chunk; null when the load has ended. The
    // chunk is the visitor's until release().
    MemoryTable* next() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return filled_ > 0 || finished_; });
        return filled_ > 0 ? ready_[head_] : nullptr;
    }
    void release() {
        const std::lock_guard lock(mutex_);
        head_ = (head_ + 1) % kReady;
        --filled_;
        changed_.notify_all();
    }

private:
    static constexpr std::size_t kReady = 2;
    MemoryTable* ready_[kReady];
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t head_ = 0;    // the chunk visited next
    std::size_t filled_ = 0;  // chunks handed over and not yet released
    bool finished_ = false;
};

struct PassFailures {
    std::exception_ptr load;
    std::exception_ptr visit;
};

// Runs load (which reads the table, handing its batches to the hand-off) on a thread of its
// own and visits the chunks on this one. A visit that fails leaves the rest of the chunks
// unvisited; the load goes on to its end.
PassFailures loadAlongside(MemoryTable& first, MemoryTable& second, const std::function<void(ChunkHandOff&)>& load,
                           const ConsoleTableChunks::ChunkVisitor& visit) {
    ChunkHandOff handOff(first, second);
    PassFailures failures;
    std::thread loader([&] {
        try {
            load(handOff);
        } catch (...) {
            failures.load = std::current_exception();
        }
        handOff.finish();
    });
    std::size_t before = 0;
    while (MemoryTable* ready = handOff.next()) {
        if (!failures.visit) {
            try {
                visit(*ready, before);
            } catch (...) {
                failures.visit = std::current_exception();
            }
        }
        before += ready->recordCount();
        handOff.release();
    }
    loader.join();
    return failures;
}

}  // namespace

ConsoleTableChunks::ConsoleTableChunks(ChunkedLoadSetup setup, ConsoleDriver& driver)
    : setup_(std::move(setup)), driver_(driver), first_(std::make_unique<MemoryTable>()) {
    DiscardedErrors discarded;
    ReadOptions options = readOptions();
    options.errors = &discarded;
    options.batchRecords = GridCellTable::kFitRecords;
    const std::unique_ptr<TableReader> reader = openTable(setup_.tablePath, options);
    reader->prepareBatch(*first_);
    reader->next(*first_);
}

ReadOptions ConsoleTableChunks::readOptions() const {
    ReadOptions options;
    options.conversion = setup_.conversion;
    options.hostPages = setup_.hostPages;
    options.batchRecords = std::max<std::size_t>(setup_.chunkRecords, 1);
    options.errors = setup_.errors;
    options.includeDeleted = setup_.includeDeleted;
    return options;
}

std::unique_ptr<TableReader> ConsoleTableChunks::open(const ReadOptions& options) const {
    try {
        return openTable(setup_.tablePath, options);
    } catch (...) {
        throw ChunkedLoadFailure(false, messageOfCurrent());
    }
}

std::size_t ConsoleTableChunks::recordCount() const {
    const std::unique_ptr<TableReader> reader = open(readOptions());
    try {
        return reader->countRecords();
    } catch (...) {
        throw ChunkedLoadFailure(false, messageOfCurrent());
    }
}

void ConsoleTableChunks::surveyChunks(const SurveyVisitor& visit, const MeasuredFields& measured) const {
    const std::size_t partCount = std::max<std::size_t>(setup_.surveyParts, 1);
    std::vector<PassFailures> failures(partCount);
    const auto surveyPart = [&](std::size_t part) {
        try {
            DiscardedErrors discarded;
            ReadOptions options = readOptions();
            options.part = part;
            options.partCount = partCount;
            options.measured = &measured;
            options.errors = &discarded;
            const std::unique_ptr<TableReader> reader = openTable(setup_.tablePath, options);
            MemoryTable table;
            reader->prepareBatch(table);
            while (reader->next(table)) {
                try {
                    visit(table);
                } catch (...) {
                    failures[part].visit = std::current_exception();
                    return;
                }
            }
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
    ConsoleLoad load(setup_.quiet, driver_);
    ReadOptions options = readOptions();
    options.observer = &load;
    const std::unique_ptr<TableReader> reader = open(options);
    MemoryTable table;
    MemoryTable ready;
    MemoryTable nextReady;
    reader->prepareBatch(table);
    reader->prepareBatch(ready);
    reader->prepareBatch(nextReady);
    loadStarted_ = true;
    // The progress line is drawn from the load's thread while this one only writes the export.
    const PassFailures failures = loadAlongside(
        ready, nextReady,
        [&](ChunkHandOff& handOff) {
            load.run(*reader, table, [&](MemoryTable& batch) { handOff.takeRecords(batch); });
            problems_ = load.problems();
        },
        visit);
    if (failures.load) throw ChunkedLoadFailure(true, messageOf(failures.load));
    if (onLoaded) onLoaded();
    if (failures.visit) std::rethrow_exception(failures.visit);
}

}  // namespace korvane
