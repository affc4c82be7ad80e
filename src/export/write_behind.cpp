#include "export/write_behind.h"

#include <utility>

namespace korvane {

WriteBehind::WriteBehind(Write write, std::size_t bufferSize)
    : write_(std::move(write)), spare_(new char[bufferSize]), thread_([this] { run(); }) {}

WriteBehind::~WriteBehind() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void WriteBehind::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return pending_ || stopping_; });
        if (!pending_) return;
        // After a failure the file is given up: what follows is not written.
        if (!failure_) {
            lock.unlock();
            std::exception_ptr failure;
            try {
                write_(pending_.get(), pendingSize_);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            if (failure) failure_ = failure;
        }
        spare_ = std::move(pending_);
        changed_.notify_all();
    }
}

void WriteBehind::waitIdle(std::unique_lock<std::mutex>& lock) {
    changed_.wait(lock, [&] { return !pending_; });
    if (failure_) std::rethrow_exception(failure_);
}

void WriteBehind::exchange(std::unique_ptr<char[]>& buffer, std::size_t size) {
    std::unique_lock lock(mutex_);
    waitIdle(lock);
    pending_ = std::move(buffer);
    pendingSize_ = size;
    buffer = std::move(spare_);
    changed_.notify_all();
}

void WriteBehind::settle() {
    std::unique_lock lock(mutex_);
    waitIdle(lock);
}

}  // namespace korvane
