#include "export/parallel_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

#include "export/export_messages.h"

namespace korvane {
namespace {

constexpr std::size_t kWindow = 32 * 1024;
constexpr int kRawDeflate = -MAX_WBITS;
constexpr int kMemoryLevel = 8;
// A sync flush's empty stored block and the end of the last block.
constexpr std::size_t kFlushMargin = 16;

}  // namespace

struct ParallelDeflate::Job {
    enum class State { Free, Queued, Done };
    std::string input;
    std::string dictionary;
    std::unique_ptr<Bytef[]> output;  // not a string: its bytes need no clearing first
    std::size_t outputCapacity = 0;
    std::size_t outputSize = 0;
    std::uint32_t crc = 0;
    bool last = false;
    bool failed = false;
    State state = State::Free;
};

struct ParallelDeflate::Worker {
    z_stream stream{};
    bool ready = false;
};

ParallelDeflate::ParallelDeflate(int level, unsigned workers) : level_(level) {
    workers = std::max(1u, workers);
    // Enough slots that every worker has one while the submitting thread fills the next.
    for (unsigned i = 0; i < 2 * workers + 1; ++i) jobs_.push_back(std::make_unique<Job>());
    for (unsigned i = 0; i < workers; ++i) workers_.push_back(std::make_unique<Worker>());
    try {
        for (auto& worker : workers_) threads_.emplace_back([this, w = worker.get()] { run(*w); });
    } catch (...) {
        stop();
        throw;
    }
}

ParallelDeflate::~ParallelDeflate() { stop(); }

// The workers finish the chunks queued (their results are dropped) and end.
void ParallelDeflate::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
    for (auto& worker : workers_)
        if (worker->ready) deflateEnd(&worker->stream);
    workers_.clear();
}

void ParallelDeflate::begin(Sink sink, const std::string& target) {
    target_ = target;
    // A stream left unfinished (its writer failed) leaves jobs behind: they are dropped.
    for (auto& job : jobs_) {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return job->state != Job::State::Queued; });
        job->state = Job::State::Free;
    }
    sink_ = std::move(sink);
    next_ = 0;
    tail_.clear();
    crc_ = 0;
    inputSize_ = 0;
    outputSize_ = 0;
}

void ParallelDeflate::submit(std::string& chunk) { queue(chunk, false); }

void ParallelDeflate::finish(std::string& chunk) {
    queue(chunk, true);
    for (std::size_t n = 0; n < jobs_.size(); ++n) drain(*jobs_[(next_ + n) % jobs_.size()]);
}

void ParallelDeflate::queue(std::string& chunk, bool last) {
    Job& job = *jobs_[next_];
    next_ = (next_ + 1) % jobs_.size();
    drain(job);
    job.dictionary = tail_;
    if (chunk.size() >= kWindow)
        tail_.assign(chunk, chunk.size() - kWindow, kWindow);
    else {
        tail_ += chunk;
        if (tail_.size() > kWindow) tail_.erase(0, tail_.size() - kWindow);
    }
    job.input.clear();
    job.input.swap(chunk);
    job.last = last;
    {
        const std::lock_guard lock(mutex_);
        job.state = Job::State::Queued;
        waiting_.push_back(&job);
    }
    queued_.notify_one();
}

// Hands a compressed job's piece to the sink, in the order the chunks came.
void ParallelDeflate::drain(Job& job) {
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return job.state != Job::State::Queued; });
        if (job.state == Job::State::Free) return;
        job.state = Job::State::Free;
    }
    if (job.failed) throw WriteError(export_messages::writeFailed(target_, export_messages::kCompressionFailed));
    crc_ = static_cast<std::uint32_t>(crc32_combine(crc_, job.crc, static_cast<z_off_t>(job.input.size())));
    inputSize_ += job.input.size();
    outputSize_ += job.outputSize;
    sink_(std::string_view(reinterpret_cast<const char*>(job.output.get()), job.outputSize));
}

void ParallelDeflate::run(Worker& worker) {
    for (;;) {
        Job* job = nullptr;
        {
            std::unique_lock lock(mutex_);
            queued_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
            if (waiting_.empty()) return;
            job = waiting_.front();
            waiting_.erase(waiting_.begin());
        }
        z_stream& stream = worker.stream;
        bool ok = worker.ready ? deflateReset(&stream) == Z_OK
                               : (worker.ready = deflateInit2(&stream, level_, Z_DEFLATED, kRawDeflate, kMemoryLevel,
                                                              Z_DEFAULT_STRATEGY) == Z_OK);
        if (ok && !job->dictionary.empty())
            ok = deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(job->dictionary.data()),
                                      static_cast<uInt>(job->dictionary.size())) == Z_OK;
        const std::size_t bound = deflateBound(&stream, static_cast<uLong>(job->input.size())) + kFlushMargin;
        if (job->outputCapacity < bound) {
            job->output = std::make_unique_for_overwrite<Bytef[]>(bound);
            job->outputCapacity = bound;
        }
        stream.next_in = reinterpret_cast<Bytef*>(job->input.data());
        stream.avail_in = static_cast<uInt>(job->input.size());
        stream.next_out = job->output.get();
        stream.avail_out = static_cast<uInt>(bound);
        const int result = ok ? deflate(&stream, job->last ? Z_FINISH : Z_SYNC_FLUSH) : Z_STREAM_ERROR;
        ok = ok && (job->last ? result == Z_STREAM_END : result == Z_OK) && stream.avail_in == 0 && stream.avail_out > 0;
        job->outputSize = bound - stream.avail_out;
        job->crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(job->input.data()), static_cast<uInt>(job->input.size())));
        {
            const std::lock_guard lock(mutex_);
            job->failed = !ok;
            job->state = Job::State::Done;
        }
        done_.notify_all();
    }
}

}  // namespace korvane
