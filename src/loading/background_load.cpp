#include "loading/background_load.h"

#include "common/error_sink.h"
#include "loading/loading_messages.h"
#include "loading/memory_table.h"

namespace korvane {

namespace {

ReadOptions watchedBy(ReadOptions options, LoadObserver& observer) {
    options.observer = &observer;
    options.batchRecords = 0;
    return options;
}

}  // namespace

BackgroundLoad::BackgroundLoad(const std::string& path, ReadOptions options, MemoryTable& table)
    : errors_(options.errorSink()), reader_(openTable(path, watchedBy(options, *this))), table_(table) {
    reader_->prepareBatch(table_);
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

const char* BackgroundLoad::senderName() const {
    return reader_->schema().kind == TableKind::Dbase ? loading_messages::kDbaseWorkerSender
                                             : loading_messages::kParadoxWorkerSender;
}

void BackgroundLoad::run() {
    ErrorSink& errors = errors_;
    const ExceptionSender sender = ExceptionSender::of(senderName());
    try {
        reader_->next(table_);
    } catch (const std::exception& e) {
        fatalError_ = e.what();
        errors.report(sender, e);
    } catch (...) {
        fatalError_ = "unknown error";
        errors.reportCurrent(sender);
    }
    const auto final = static_cast<std::int32_t>(reader_->recordsRead());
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
