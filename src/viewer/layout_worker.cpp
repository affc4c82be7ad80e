#include "viewer/layout_worker.h"

#include <algorithm>

#include "app/process_context.h"
#include "viewer/viewer_messages.h"

namespace korvane::viewer {

LayoutWorker::LayoutWorker(QObject* parent) : QObject(parent) {}

LayoutWorker::~LayoutWorker() { waitForNone(); }

void LayoutWorker::start(const MemoryTable& table, const RowRequest& request) {
    cancel();
    auto run = std::make_unique<Run>();
    run->id = ++lastId_;
    Run* const running = run.get();
    awaited_ = running->id;
    // The queued report reaches this object only while it lives: its destructor waits for
    // the thread, and Qt drops events posted to an object that has gone.
    running->thread = std::thread([this, running, &table, request] {
        try {
            running->layout = RowLayout::build(table, request, running->progress);
        } catch (...) {
            running->failure = std::current_exception();
        }
        const std::uint64_t id = running->id;
        QMetaObject::invokeMethod(this, [this, id] { ended(id); }, Qt::QueuedConnection);
    });
    runs_.push_back(std::move(run));
}

void LayoutWorker::cancel() {
    for (const auto& run : runs_) run->progress.cancelled = true;
    awaited_ = 0;
}

void LayoutWorker::waitForNone() {
    cancel();
    for (const auto& run : runs_) {
        if (run->thread.joinable()) run->thread.join();
    }
    runs_.clear();
}

double LayoutWorker::progress() const {
    for (const auto& run : runs_) {
        if (run->id != awaited_) continue;
        const auto total = std::max<std::int64_t>(run->progress.total, 1);
        return static_cast<double>(std::min<std::int64_t>(run->progress.done, total)) / static_cast<double>(total);
    }
    return 0;
}

void LayoutWorker::ended(std::uint64_t id) {
    const auto found = std::find_if(runs_.begin(), runs_.end(), [id](const auto& run) { return run->id == id; });
    if (found == runs_.end()) return;  // waited for and forgotten already
    std::unique_ptr<Run> run = std::move(*found);
    runs_.erase(found);
    run->thread.join();
    if (id != awaited_) return;
    awaited_ = 0;
    if (run->failure) {
        // The grid keeps the rows it shows.
        try {
            std::rethrow_exception(run->failure);
        } catch (...) {
            processContext().reportCurrent(ExceptionSender::of(messages::gridClassName, messages::gridObjectName));
        }
        return;
    }
    if (run->layout == nullptr) return;
    layout_ = std::move(run->layout);
    emit built();
}

}  // namespace korvane::viewer
