#include "loading/background_load.h"

#include <algorithm>
#include <exception>

#include "common/error_sink.h"
#include "loading/loading_messages.h"
#include "loading/memory_table.h"
#include "loading/repeat_limited_sink.h"

namespace korvane {

namespace {

ReadOptions watchedBy(ReadOptions options, LoadObserver& observer) {
    options.observer = &observer;
    options.batchRecords = 0;
    return options;
}

}  // namespace

// What one part's read asks and tells: it stops with the load, or when an earlier part
// failed; its position counts towards the load's.
class BackgroundLoad::PartObserver : public LoadObserver {
public:
    PartObserver(BackgroundLoad& load, std::size_t index) : load_(load), index_(index) {}
    bool stopRequested() const override {
        if (!load_.terminated() && load_.firstCutPart_.load(std::memory_order_relaxed) > index_) return false;
        stopped_.store(true, std::memory_order_relaxed);
        return true;
    }
    void progress(std::int32_t position) override {
        position_.store(position, std::memory_order_relaxed);
        if (position == 1 || position % kClockStride == 0) load_.partsProgress();
    }
    std::int32_t position() const { return position_.load(std::memory_order_relaxed); }
    bool stopped() const { return stopped_.load(std::memory_order_relaxed); }

private:
    BackgroundLoad& load_;
    std::size_t index_;
    std::atomic<std::int32_t> position_{0};
    mutable std::atomic<bool> stopped_{false};
};

// What one part's read reports, kept to be logged after the parts before it, so that the log
// reads as one read's; past kKeptEntries (a table whose every record fails in words of its
// own) the entries go on at once rather than fill the memory. What its reader reports while
// it opens the table, the load's own reader has reported already.
class BackgroundLoad::PartLog : public ErrorSink {
public:
    static constexpr std::size_t kKeptEntries = 10000;

    explicit PartLog(ErrorSink& overflow) : overflow_(overflow) {}
    void report(const ExceptionSender& sender, std::string_view message) noexcept override {
        if (!opened) return;
        if (entries.size() >= kKeptEntries) {
            overflow_.report(sender, message);
            return;
        }
        try {
            entries.emplace_back(sender, std::string(message));
        } catch (...) {
            overflow_.report(sender, message);
        }
    }
    using ErrorSink::report;
    bool opened = false;
    std::vector<std::pair<ExceptionSender, std::string>> entries;

private:
    ErrorSink& overflow_;
};

struct BackgroundLoad::Part {
    Part(BackgroundLoad& load, std::size_t at, ErrorSink& errors) : index(at), observer(load, at), log(errors) {}
    std::size_t index;
    PartObserver observer;
    PartLog log;
    // What the part's reader met, kept when the reader goes with its buffers.
    std::optional<UnreadableFile> lostCompanion;
    MemoryTable ownTable;  // the first part reads into the load's table
    std::exception_ptr failure;
};

std::size_t BackgroundLoad::partsFor(std::int64_t expectedRecords, unsigned cores) {
    const std::int64_t byRecords = std::max<std::int64_t>(expectedRecords / kRecordsPerPart, 1);
    return std::min({static_cast<std::size_t>(byRecords), static_cast<std::size_t>(std::max(cores, 1u)), kMostParts});
}

BackgroundLoad::BackgroundLoad(const std::string& path, ReadOptions options, MemoryTable& table, std::size_t parts)
    : errors_(options.errorSink()),
      path_(path),
      options_(options),
      reader_(openTable(path, watchedBy(options, *this))),
      table_(table) {
    reader_->prepareBatch(table_);
    parts_ = parts != kPartsByTable ? parts
                                    : partsFor(reader_->schema().expectedRecords, std::thread::hardware_concurrency());
    parts_ = std::max<std::size_t>(parts_, 1);
}

BackgroundLoad::~BackgroundLoad() {
    terminate();
    if (worker_.joinable()) {
        // Destroyed from its own completion event: nothing of the object is used after it.
        if (worker_.get_id() == std::this_thread::get_id()) {
            worker_.detach();
        } else {
            worker_.join();
        }
    }
}

void BackgroundLoad::start() {
    if (worker_.joinable() || finished()) return;
    worker_ = std::jthread([this] {
        started_.wait(false, std::memory_order_acquire);  // worker_ is assigned by then
        run();
    });
    started_.store(true, std::memory_order_release);
    started_.notify_all();
}

void BackgroundLoad::waitFor() const {
    if (!worker_.joinable() && !finished()) return;
    if (worker_.get_id() == std::this_thread::get_id()) return;
    finished_.wait(false, std::memory_order_acquire);
}

void BackgroundLoad::progress(std::int32_t position) {
    progressValue_.store(position, std::memory_order_relaxed);
    if (!onProgress) return;
    // The clock is read once in a stretch of records: a read per record costs as much as a field.
    if (anyDelivered_ && position % kClockStride != 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (anyDelivered_ && now - lastDelivery_ < kProgressInterval) return;
    lastDelivery_ = now;
    deliverProgress(position);
}

void BackgroundLoad::deliverProgress(std::int32_t position) {
    anyDelivered_ = true;
    lastDelivered_ = position;
    onProgress(position);
}

// Each part is read whole by a reader of its own; the parts' tables then join the first one's
// in their order, up to the first part that did not end (stopped, or failed: its error is the
// load's).
void BackgroundLoad::readInParts() {
    // One limit on repeated errors for the whole table, as one read has.
    RepeatLimitedSink errors(errors_);
    // The parts go before the sink their logs overflow into, however this ends.
    struct PartsLetGo {
        std::vector<std::unique_ptr<Part>>& parts;
        ~PartsLetGo() { parts.clear(); }
    } partsLetGo{partsRead_};
    for (std::size_t p = 0; p < parts_; ++p) partsRead_.push_back(std::make_unique<Part>(*this, p, errors));
    {
        std::vector<std::jthread> threads;
        for (std::size_t p = 1; p < parts_; ++p) threads.emplace_back([this, p] { readPart(*partsRead_[p]); });
        readPart(*partsRead_[0]);
    }
    std::optional<UnreadableFile> lostCompanion;
    std::exception_ptr failure;
    for (std::size_t p = 0; p < parts_; ++p) {
        Part& part = *partsRead_[p];
        // A load stopped while the parts join keeps those joined: the one waiting is not kept waiting.
        if (p > 0 && terminated()) break;
        logPart(part, errors, lostCompanion);
        if (p > 0) table_.appendRecordsFrom(part.ownTable);
        part.ownTable.close();
        if (part.failure || part.observer.stopped()) {
            failure = part.failure;
            break;
        }
    }
    partsRead_.clear();
    errors.finish();
    if (failure) std::rethrow_exception(failure);
}

// A memo or blob file the table's values need and that cannot be read is said once, as one
// read says it, however many parts met it.
void BackgroundLoad::logPart(const Part& part, ErrorSink& errors, std::optional<UnreadableFile>& lostCompanion) {
    const std::optional<UnreadableFile>& lost = part.lostCompanion;
    for (const auto& [sender, message] : part.log.entries) {
        if (lost && lostCompanion && message == lost->message) continue;
        errors.report(sender, message);
    }
    if (lost) lostCompanion = lost;
}

void BackgroundLoad::readPart(Part& part) {
    try {
        ReadOptions options = watchedBy(options_, part.observer);
        options.errors = &part.log;
        options.part = part.index;
        options.partCount = parts_;
        const std::unique_ptr<TableReader> reader = openTable(path_, options);
        part.log.opened = true;
        // The load's table was made a batch of the table's fields when the load was made.
        if (part.index > 0) reader->prepareBatch(part.ownTable);
        reader->next(part.index == 0 ? table_ : part.ownTable);
        part.lostCompanion = reader->problems().lostCompanion;
    } catch (...) {
        part.failure = std::current_exception();
        std::size_t cut = firstCutPart_.load(std::memory_order_relaxed);
        while (part.index + 1 < cut && !firstCutPart_.compare_exchange_weak(cut, part.index + 1)) {
        }
    }
}

void BackgroundLoad::partsProgress() {
    const std::unique_lock<std::mutex> delivering(partsDelivery_, std::try_to_lock);
    if (!delivering.owns_lock()) return;
    const auto now = std::chrono::steady_clock::now();
    if (anyDelivered_ && now - lastDelivery_ < kProgressInterval) return;
    lastDelivery_ = now;
    std::int32_t position = 0;
    for (const auto& part : partsRead_) position += part->observer.position();
    progressValue_.store(position, std::memory_order_relaxed);
    if (onProgress) deliverProgress(position);
}

const char* BackgroundLoad::senderName() const {
    return reader_->schema().kind == TableKind::Dbase ? loading_messages::kDbaseWorkerSender
                                             : loading_messages::kParadoxWorkerSender;
}

void BackgroundLoad::run() {
    ErrorSink& errors = errors_;
    const ExceptionSender sender = ExceptionSender::of(senderName());
    try {
        if (parts_ > 1) {
            readInParts();
        } else {
            reader_->next(table_);
        }
    } catch (const std::exception& e) {
        fatalError_ = e.what();
        errors.report(sender, e);
    } catch (...) {
        fatalError_ = "unknown error";
        errors.reportCurrent(sender);
    }
    const auto final = static_cast<std::int32_t>(parts_ > 1 ? table_.recordCount() : reader_->recordsRead());
    progressValue_.store(final, std::memory_order_relaxed);
    if (onProgress && (!anyDelivered_ || lastDelivered_ != final)) {
        try {
            deliverProgress(final);
        } catch (...) {
            errors.reportCurrent(sender);
        }
    }
    finished_.store(true, std::memory_order_release);
    finished_.notify_all();
    // The completion event may destroy this object: take it out first, touch nothing after.
    const DoneEvent done = onDone;
    if (done) {
        try {
            done();
        } catch (...) {
            errors.reportCurrent(sender);
        }
    }
}

}  // namespace korvane
