/*
 * Runs one table load on a worker thread, with the thread object itself as the load's observer:
 * the load calls back into it for stop requests and progress. Start launches the worker, which
 * executes the load, records an error that ends it, delivers the final position, marks itself
 * finished and then calls the completion event. Stop, progress and finished states cross threads
 * as atomics, while the delivery bookkeeping is touched by the worker alone. The derived classes
 * choose the load routine and must wait for it in their own destructors.
 */
#include "loading/loader_thread.h"

#include "common/error_sink.h"
#include "loading/dbf_load.h"
#include "loading/loading_messages.h"
#include "loading/memory_table.h"
#include "loading/paradox_load.h"

namespace korvane {

// Only the className pointer is kept, so the string must outlive the object.
TLoaderThread::TLoaderThread(TLoadRequest request, TProgressEvent onProgress, const char* className)
    : OnProgress(std::move(onProgress)), request_(std::move(request)), className_(className) {}

TLoaderThread::~TLoaderThread() {
    Terminate();
    if (worker_.joinable()) {
        // Destroyed from its own completion event: nothing of the object is used after it.
        if (worker_.get_id() == std::this_thread::get_id()) {
            // A thread cannot join itself, and destroying a std::jthread that is still joinable
            // would try to, so the handle is let go first.
            worker_.detach();
        } else {
            worker_.join();
        }
    }
}

void TLoaderThread::Start() {
    // The handle stays joinable after the worker has ended, so a finished loader is not started
    // again either.
    if (worker_.joinable() || Finished()) return;
    worker_ = std::jthread([this] {
        started_.wait(false, std::memory_order_acquire);  // worker_ is assigned by then
        run();
    });
    started_.store(true, std::memory_order_release);
    started_.notify_all();
}

void TLoaderThread::WaitFor() const {
    if (!worker_.joinable() && !Finished()) return;
    // The worker sets finished_ itself, so waiting for it on that thread would never end.
    if (worker_.get_id() == std::this_thread::get_id()) return;
    finished_.wait(false, std::memory_order_acquire);
}

void TLoaderThread::progress(std::int32_t position) {
    // Updated for each call, so ProgressValue() stays exact even when the event below is held
    // back.
    progressValue_.store(position, std::memory_order_relaxed);
    if (!OnProgress) return;
    const auto now = std::chrono::steady_clock::now();
    // Calls at 0, 10 and 35 ms deliver the first and the third; the second comes within 30 ms of a
    // delivery and is skipped.
    if (anyDelivered_ && now - lastDelivery_ < kProgressInterval) return;
    lastDelivery_ = now;
    deliverProgress(position);
}

void TLoaderThread::deliverProgress(std::int32_t position) {
    anyDelivered_ = true;
    lastDelivered_ = position;
    OnProgress(position);
}

void TLoaderThread::run() {
    try {
        Execute();
    } catch (const std::exception& e) {
        fatalError_ = e.what();
        request_.errorSink().report(ExceptionSender::of(className_), e);
    } catch (...) {
        fatalError_ = "unknown error";
        request_.errorSink().reportCurrent(ExceptionSender::of(className_));
    }
    const std::int32_t final = finalPosition();
    progressValue_.store(final, std::memory_order_relaxed);
    // Skipped positions may include the last one, so the final position is sent unless the
    // receiver already has it.
    if (OnProgress && (!anyDelivered_ || lastDelivered_ != final)) {
        try {
            deliverProgress(final);
        } catch (...) {
            request_.errorSink().reportCurrent(ExceptionSender::of(className_));
        }
    }
    // The release store pairs with the acquire in WaitFor and Finished, so whoever sees it also
    // sees the loaded records and fatalError_.
    finished_.store(true, std::memory_order_release);
    finished_.notify_all();
    // The completion event may destroy this object: take it out first, touch nothing after.
    const TNotifyEvent done = OnDone;
    const char* className = className_;
    ErrorSink& errors = request_.errorSink();
    if (done) {
        try {
            done();
        } catch (...) {
            errors.reportCurrent(ExceptionSender::of(className));
        }
    }
}

TDBThread::TDBThread(TCodecKind sourceKind, TCodecKind destinationKind, TCodecErrorAction decodingAction,
                     TCodecErrorAction encodingAction, char decodingReplacement, char encodingReplacement,
                     TProgressEvent onProgress, std::int32_t startCount, std::int32_t recordTotal,
                     std::string tablePath, std::string blobPath, TMemoryTable& memTable)
    : TLoaderThread(makeLoadRequest(sourceKind, destinationKind, decodingAction, encodingAction,
                                    decodingReplacement, encodingReplacement, startCount, recordTotal,
                                    std::move(tablePath), std::move(blobPath), memTable),
                    std::move(onProgress), loading_messages::kParadoxWorkerSender) {}

// The worker must end before the members Execute uses go away.
TDBThread::~TDBThread() {
    // Waiting here rather than in the base destructor keeps the Execute override in place for as
    // long as the worker may call it.
    Terminate();
    WaitFor();
}

void TDBThread::Execute() { LoadParadoxTable(request_, *this); }

TDBFThread::TDBFThread(TCodecKind sourceKind, TCodecKind destinationKind, TCodecErrorAction decodingAction,
                       TCodecErrorAction encodingAction, char decodingReplacement, char encodingReplacement,
                       TProgressEvent onProgress, std::int32_t startCount, std::int32_t recordTotal,
                       std::string tablePath, std::string blobPath, TMemoryTable& memTable)
    : TLoaderThread(makeLoadRequest(sourceKind, destinationKind, decodingAction, encodingAction,
                                    decodingReplacement, encodingReplacement, startCount, recordTotal,
                                    std::move(tablePath), std::move(blobPath), memTable),
                    std::move(onProgress), loading_messages::kDbaseWorkerSender) {}

TDBFThread::~TDBFThread() {
    // The run also calls this class's finalPosition, and does so before it marks itself finished,
    // so the wait covers that call too.
    Terminate();
    WaitFor();
}

void TDBFThread::Execute() { LoadDbfTable(request_, *this); }

std::int32_t TDBFThread::finalPosition() const {
    // Progress counts the records before the current one, so three records report 0, 1 and 2; the
    // stored count supplies the closing 3.
    return static_cast<std::int32_t>(request_.memTable->RecordCount());
}

}  // namespace korvane
