#include "export/rows_in_turns.h"

#include <algorithm>

namespace korvane {
namespace {

std::size_t blockCount(std::size_t rows, std::size_t blockRows) { return (rows + blockRows - 1) / blockRows; }

}  // namespace

RowsInTurns::RowsInTurns() : second_([this] { runSecond(); }) {}

RowsInTurns::~RowsInTurns() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    second_.join();
}

void RowsInTurns::runSecond() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return run_ || stopping_; });
        if (!run_) return;
        formatSecondBlocks(lock, *run_);
        run_.reset();
        changed_.notify_all();
    }
}

void RowsInTurns::formatSecondBlocks(std::unique_lock<std::mutex>& lock, const Run& run) {
    const std::size_t blocks = blockCount(run.rows, run.blockRows);
    for (std::size_t block = 1; block < blocks; block += 2) {
        changed_.wait(lock, [&] { return ready_.size() < kAhead || cancelled_; });
        if (cancelled_) return;
        std::string buffer;
        if (!spare_.empty()) {
            buffer = std::move(spare_.back());
            spare_.pop_back();
        }
        buffer.clear();
        lock.unlock();
        std::exception_ptr failure;
        try {
            (*run.format)(1, block * run.blockRows, std::min(run.rows, (block + 1) * run.blockRows), buffer);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure) {
            failure_ = failure;
            changed_.notify_all();
            return;
        }
        ready_.push_back(std::move(buffer));
        changed_.notify_all();
    }
}

std::string RowsInTurns::takeSecondBlock() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !ready_.empty() || failure_; });
    if (ready_.empty()) std::rethrow_exception(failure_);
    std::string block = std::move(ready_.front());
    ready_.pop_front();
    changed_.notify_all();
    return block;
}

void RowsInTurns::format(std::size_t rows, std::size_t blockRows, const FormatBlock& format, const BytesSink& sink) {
    blockRows = std::max<std::size_t>(blockRows, 1);
    {
        const std::lock_guard lock(mutex_);
        failure_ = nullptr;
        cancelled_ = false;
        run_ = Run{&format, rows, blockRows};
    }
    changed_.notify_all();
    std::exception_ptr failure;
    try {
        const std::size_t blocks = blockCount(rows, blockRows);
        for (std::size_t block = 0; block < blocks; block += 2) {
            mine_.clear();
            format(0, block * blockRows, std::min(rows, (block + 1) * blockRows), mine_);
            sink(mine_);
            if (block + 1 == blocks) break;
            std::string theirs = takeSecondBlock();
            sink(theirs);
            const std::lock_guard lock(mutex_);
            spare_.push_back(std::move(theirs));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    {
        std::unique_lock lock(mutex_);
        cancelled_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !run_; });
        // What was made after a failure goes unused.
        for (std::string& block : ready_) spare_.push_back(std::move(block));
        ready_.clear();
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace korvane
