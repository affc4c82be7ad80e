#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "loading/load_request.h"

namespace korvane {

// The worker form shared by TDBThread and TDBFThread: runs its load on a thread of its own,
// can be stopped (the load looks before every field), and reports progress without ever
// waiting on the receiver. No locks are taken per record.
//
// Life: construct, attach OnProgress and OnDone, Start. OnDone runs on the worker thread
// once the load has ended in any way (normally, stopped, or by an error that ended it); it
// must not destroy the loader or block on the thread that does. The window binds both
// callbacks to queued calls into its own thread.
class TLoaderThread : protected TLoadObserver {
public:
    // Progress positions as the window's bar takes them.
    using TProgressEvent = std::function<void(std::int32_t position)>;
    using TNotifyEvent = std::function<void()>;

    TLoaderThread(const TLoaderThread&) = delete;
    TLoaderThread& operator=(const TLoaderThread&) = delete;
    // Asks a running load to stop and waits for the worker to end.
    virtual ~TLoaderThread();

    // Called on the worker thread: at most every few tens of milliseconds while loading
    // (the first record at once), and once more at the end with the exact final position.
    TProgressEvent OnProgress;
    // The completion event.
    TNotifyEvent OnDone;

    // Starts the worker; the load does not begin before. A second call does nothing.
    void Start();
    // The stop request; also before Start (the load then stops before its first field).
    void Terminate() { terminated_.store(true, std::memory_order_relaxed); }
    bool Terminated() const { return terminated_.load(std::memory_order_relaxed); }
    // Blocks until the load has ended, so the memory table is the caller's again (OnDone may
    // still be running). Returns at once when never started or called from OnDone itself.
    void WaitFor() const;
    bool Finished() const { return finished_.load(std::memory_order_acquire); }

    // The last progress position the load reached.
    std::int32_t ProgressValue() const { return progressValue_.load(std::memory_order_relaxed); }
    // The message of the error that ended the load early, empty otherwise; read after WaitFor.
    const std::string& FatalError() const { return fatalError_; }

    const TLoadRequest& Request() const { return request_; }

protected:
    TLoaderThread(TLoadRequest request, TProgressEvent onProgress, const char* className);

    // The load itself, on the worker thread.
    virtual void Execute() = 0;
    // The exact position when the load has ended.
    virtual std::int32_t finalPosition() const { return ProgressValue(); }

    bool stopRequested() const override { return Terminated(); }
    void progress(std::int32_t position) override;

    TLoadRequest request_;

private:
    void run();
    void deliverProgress(std::int32_t position);

    static constexpr std::chrono::milliseconds kProgressInterval{30};

    const char* className_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> started_{false};
    std::atomic<bool> finished_{false};
    std::atomic<std::int32_t> progressValue_{0};
    std::chrono::steady_clock::time_point lastDelivery_{};
    bool anyDelivered_ = false;
    std::int32_t lastDelivered_ = 0;
    std::string fatalError_;
    std::jthread worker_;
};

// The Paradox worker: progress positions are the running count (1 for the first record).
class TDBThread : public TLoaderThread {
public:
    TDBThread(TCodecKind sourceKind, TCodecKind destinationKind, TCodecErrorAction decodingAction,
              TCodecErrorAction encodingAction, char decodingReplacement, char encodingReplacement,
              TProgressEvent onProgress, std::int32_t startCount, std::int32_t recordTotal, std::string tablePath,
              std::string blobPath, TMemoryTable& memTable);
    ~TDBThread() override;

protected:
    void Execute() override;
};

// The dBase worker: progress positions are the records stored before the one being loaded
// (0 for the first record); the final position is the number of records loaded.
class TDBFThread : public TLoaderThread {
public:
    TDBFThread(TCodecKind sourceKind, TCodecKind destinationKind, TCodecErrorAction decodingAction,
               TCodecErrorAction encodingAction, char decodingReplacement, char encodingReplacement,
               TProgressEvent onProgress, std::int32_t startCount, std::int32_t recordTotal, std::string tablePath,
               std::string blobPath, TMemoryTable& memTable);
    ~TDBFThread() override;

protected:
    void Execute() override;
    std::int32_t finalPosition() const override;
};

}  // namespace korvane
