#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace korvane {

// Formats the blocks of runs of rows on two threads in turns: the calling thread takes blocks
// 0, 2, 4, ... and a second thread, kept for every run, blocks 1, 3, 5, ..., at most two
// blocks ahead of the caller. The buffers of the blocks are kept from run to run too.
class RowsInTurns {
public:
    // Appends the bytes of rows begin up to end. side is 0 on the calling thread and 1 on the
    // second; each side is called from one thread only, so it may keep state of its own.
    using FormatBlock = std::function<void(int side, std::size_t begin, std::size_t end, std::string& out)>;
    using BytesSink = std::function<void(std::string_view bytes)>;

    RowsInTurns();
    ~RowsInTurns();
    RowsInTurns(const RowsInTurns&) = delete;
    RowsInTurns& operator=(const RowsInTurns&) = delete;

    // Formats rows in blocks of blockRows; sink receives each block's bytes in block order, on
    // the calling thread. Returns once the second thread is done with the run. An error of
    // either side or of sink stops both threads and is raised (the calling thread's first).
    void format(std::size_t rows, std::size_t blockRows, const FormatBlock& format, const BytesSink& sink);

private:
    static constexpr std::size_t kAhead = 2;

    struct Run {
        const FormatBlock* format;
        std::size_t rows;
        std::size_t blockRows;
    };

    void runSecond();
    void formatSecondBlocks(std::unique_lock<std::mutex>& lock, const Run& run);
    // The second thread's next block; raises its error.
    std::string takeSecondBlock();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Run> run_;  // set by format(), cleared by the second thread when it is done
    bool cancelled_ = false;  // the caller has ended the run
    bool stopping_ = false;
    std::deque<std::string> ready_;
    std::vector<std::string> spare_;
    std::exception_ptr failure_;
    std::string mine_;
    std::thread second_;  // last: started once the rest is made
};

}  // namespace korvane
