#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace korvane {

// Writes the buffers of a file on a thread of its own, one at a time and in the order they
// are handed over, so the kernel's copying of a large export overlaps with making the next
// buffer instead of stopping it. Two buffers take turns: the one being written and the one
// being filled.
class WriteBehind {
public:
    // Writes size bytes; raises what the file's write raises. Called on this object's thread.
    using Write = std::function<void(const char* data, std::size_t size)>;

    WriteBehind(Write write, std::size_t bufferSize);
    // Waits for the buffer being written; an error of it is dropped (the file is given up).
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // Hands over the first size bytes of buffer to be written and puts the buffer to fill next
    // in its place, once the buffer handed over before has been written. Raises the error of a
    // write before, leaving buffer as it was.
    void exchange(std::unique_ptr<char[]>& buffer, std::size_t size);
    // Returns once everything handed over has been written; raises the error of a write.
    void settle();

private:
    void run();
    void waitIdle(std::unique_lock<std::mutex>& lock);

    Write write_;
    std::unique_ptr<char[]> spare_;  // the buffer handed out next, while none is being written
    std::unique_ptr<char[]> pending_;
    std::size_t pendingSize_ = 0;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;
};

}  // namespace korvane
