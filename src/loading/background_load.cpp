#include "loading/background_load.h"

#include "common/error_sink.h"
#include "loading/loading_messages.h"
#include "loading/memory_table.h"
#include "loading/table_load.h"

namespace korvane {

BackgroundLoad::BackgroundLoad(LoadRequest request) : request_(std::move(request)) {}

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

std::int32_t BackgroundLoad::finalPosition() const {
    if (request_.kind == TableKind::Dbase) return static_cast<std::int32_t>(request_.memTable->recordCount());
    return progressValue();
}

const char* BackgroundLoad::senderName() const {
    return request_.kind == TableKind::Dbase ? loading_messages::kDbaseWorkerSender
                                             : loading_messages::kParadoxWorkerSender;
}

void BackgroundLoad::run() {
    ErrorSink& errors = request_.errorSink();
    const ExceptionSender sender = ExceptionSender::of(senderName());
    try {
        loadTable(request_, *this);
    } catch (const std::exception& e) {
        fatalError_ = e.what();
        errors.report(sender, e);
    } catch (...) {
        fatalError_ = "unknown error";
        errors.reportCurrent(sender);
    }
    const std::int32_t final = finalPosition();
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
