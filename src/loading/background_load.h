#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/unreadable_file.h"
#include "loading/table_reader.h"

namespace korvane {

// A load on a thread of its own, for the window: can be stopped (the load looks before every
// field), and reports progress without ever waiting on the receiver. No locks are taken per
// record.
//
// Life: construct, attach onProgress and onDone, start. onDone runs on the worker thread
// once the load has ended in any way (normally, stopped, or by an error that ended it); it
// must not destroy the load or block on the thread that does. The window binds both
// callbacks to queued calls into its own thread.
//
// A large table is read in parts at once, each a stretch of its file (see ReadOptions::part)
// read on a thread of its own into a table of its own; the parts then join the load's table
// in their order, each part's memory going as it is taken over, so the table holds what one
// read gives. What the parts report is logged after them, in their order. A load that stops
// or fails keeps the records up to the first part that did not end, that part's included, as
// one read keeps the records it read.
class BackgroundLoad : protected LoadObserver {
public:
    // Progress positions as the window's bar takes them: the number of the record being read
    // (1 for the first), and at the end the number of records loaded.
    using ProgressEvent = std::function<void(std::int32_t position)>;
    using DoneEvent = std::function<void()>;

    // Parts of the table read at once: as many as the table's expected records and the
    // machine's cores make worthwhile.
    static constexpr std::size_t kPartsByTable = 0;

    // Opens the table (throws what openTable raises) and makes table a batch of its fields,
    // which the load fills with every record in one. table must outlive the load and is the
    // load's until it has ended. parts: how many parts it is read in (kPartsByTable: chosen).
    BackgroundLoad(const std::string& path, ReadOptions options, MemoryTable& table,
                   std::size_t parts = kPartsByTable);
    BackgroundLoad(const BackgroundLoad&) = delete;
    BackgroundLoad& operator=(const BackgroundLoad&) = delete;
    // Asks a running load to stop and waits for the worker to end.
    ~BackgroundLoad() override;

    // Called on the worker thread: at most every few tens of milliseconds while loading
    // (the first record at once), and once more at the end with the exact final position.
    ProgressEvent onProgress;
    DoneEvent onDone;

    // Starts the worker; the load does not begin before. A second call does nothing.
    void start();
    // The stop request; also before start (the load then stops before its first field).
    void terminate() { terminated_.store(true, std::memory_order_relaxed); }
    bool terminated() const { return terminated_.load(std::memory_order_relaxed); }
    // Blocks until the load has ended, so the memory table is the caller's again (onDone may
    // still be running). Returns at once when never started or called from onDone itself.
    void waitFor() const;
    bool finished() const { return finished_.load(std::memory_order_acquire); }

    // The last progress position the load reached.
    std::int32_t progressValue() const { return progressValue_.load(std::memory_order_relaxed); }
    // The message of the error that ended the load early, empty otherwise; read after waitFor.
    const std::string& fatalError() const { return fatalError_; }

    const TableReader& reader() const { return *reader_; }
    // The parts the load reads at once (1: one read).
    std::size_t parts() const { return parts_; }

    // A part for every kRecordsPerPart records expected, up to one per core and kMostParts:
    // each part holds a few partly filled blocks of its own until the parts are joined, so
    // more parts would read faster in more memory.
    static std::size_t partsFor(std::int64_t expectedRecords, unsigned cores);
    static constexpr std::int64_t kRecordsPerPart = 256 * 1024;
    static constexpr std::size_t kMostParts = 4;

private:
    class PartObserver;
    class PartLog;
    struct Part;
    bool stopRequested() const override { return terminated(); }
    void progress(std::int32_t position) override;

    void run();
    void readInParts();
    void readPart(Part& part);
    static void logPart(const Part& part, ErrorSink& errors, std::optional<UnreadableFile>& lostCompanion);
    // Called by the parts now and then: delivers their records together when it is time.
    void partsProgress();
    void deliverProgress(std::int32_t position);
    // The name the exception log knows the worker by.
    const char* senderName() const;

    static constexpr std::chrono::milliseconds kProgressInterval{30};
    static constexpr std::int32_t kClockStride = 1024;

    ErrorSink& errors_;
    std::string path_;
    ReadOptions options_;
    std::unique_ptr<TableReader> reader_;
    MemoryTable& table_;
    std::size_t parts_ = 1;
    std::vector<std::unique_ptr<Part>> partsRead_;
    std::mutex partsDelivery_;
    // Parts from this one on stop: an earlier one failed, and the table ends with it.
    std::atomic<std::size_t> firstCutPart_{static_cast<std::size_t>(-1)};
    std::atomic<bool> terminated_{false};
    std::atomic<bool> started_{false};
    std::atomic<bool> finished_{false};
    std::atomic<std::int32_t> progressValue_{0};
    std::chrono::steady_clock::time_point lastDelivery_{};
    bool anyDelivered_ = false;
    std::int32_t lastDelivered_ = 0;
    std::string fatalError_;
    std::jthread worker_;
};

}  // namespace korvane
