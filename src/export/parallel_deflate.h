#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace korvane {

// One raw deflate stream made of chunks compressed on worker threads. Each chunk is
// compressed on its own (primed with the 32 KiB before it) and ends on a byte boundary
// (a sync flush), so the pieces joined in order are one valid stream; the last chunk ends it.
// The compressed pieces go to the sink in order, on the thread that submits.
class ParallelDeflate {
public:
    using Sink = std::function<void(std::string_view compressed)>;

    // level: zlib's 1 (fastest) to 9; workers: compressing threads (at least one).
    ParallelDeflate(int level, unsigned workers);
    ~ParallelDeflate();
    ParallelDeflate(const ParallelDeflate&) = delete;
    ParallelDeflate& operator=(const ParallelDeflate&) = delete;

    // Starts a new stream whose pieces go to sink; a failure is reported as a failed write
    // of target (WriteError).
    void begin(Sink sink, const std::string& target);
    // Takes chunk (left empty, with its capacity swapped for a free buffer's) as the next
    // part of the stream.
    void submit(std::string& chunk);
    // Ends the stream with chunk as its last part, waits until every piece went to the sink.
    void finish(std::string& chunk);

    std::uint32_t crc() const { return crc_; }
    std::uint64_t inputSize() const { return inputSize_; }
    std::uint64_t outputSize() const { return outputSize_; }

private:
    struct Job;
    struct Worker;

    void queue(std::string& chunk, bool last);
    void drain(Job& job);
    void run(Worker& worker);
    void stop();

    int level_;
    std::vector<std::unique_ptr<Job>> jobs_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable done_;
    std::vector<Job*> waiting_;  // oldest first
    bool stopping_ = false;

    Sink sink_;
    std::string target_;
    std::size_t next_ = 0;  // the job slot the next chunk takes
    std::string tail_;      // the last 32 KiB of the stream so far
    std::uint32_t crc_ = 0;
    std::uint64_t inputSize_ = 0;
    std::uint64_t outputSize_ = 0;
};

}  // namespace korvane
