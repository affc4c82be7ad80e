#include "batch/staging_cleanup.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "export/staged_file.h"

namespace korvane {
namespace fs = std::filesystem;
namespace {

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

struct WatchedFolders {
    std::mutex mutex;
    std::set<std::string> staging;
    std::set<std::string> scratch;
};

WatchedFolders& watched() {
    static WatchedFolders folders;
    return folders;
}

bool processEnded(pid_t process) { return ::kill(process, 0) != 0 && errno == ESRCH; }

// Removes the staging files in folder that the owner test picks.
template <typename Pick>
std::size_t removeStagingFiles(const std::string& folder, Pick pick) {
    std::size_t removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<pid_t> owner = stagingFileOwner(it->path().filename().string());
        if (!owner || !pick(*owner)) continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError)) ++removed;
    }
    return removed;
}

void removeOwnStagingFiles() {
    WatchedFolders& folders = watched();
    const std::lock_guard lock(folders.mutex);
    const pid_t self = ::getpid();
    for (const std::string& folder : folders.staging)
        removeStagingFiles(folder, [self](pid_t owner) { return owner == self; });
    for (const std::string& folder : folders.scratch) {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
}

sigset_t cleanupSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kCleanupSignals) sigaddset(&set, signal);
    return set;
}

// Waits for one of the signals on a thread of its own (where anything may be done, unlike
// in a handler), cleans up and ends the process by that signal.
[[noreturn]] void awaitSignal(sigset_t set) {
    int received = 0;
    while (sigwait(&set, &received) != 0) {
    }
    removeOwnStagingFiles();
    ::signal(received, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, received);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(received);
    // The default action of these signals ends the process; should it have been ignored:
    ::_exit(128 + received);
}

}  // namespace

std::size_t removeStaleStagingFiles(const std::string& folder) {
    const pid_t self = ::getpid();
    return removeStagingFiles(folder, [self](pid_t owner) { return owner != self && processEnded(owner); });
}

void installStagingCleanup() {
    const sigset_t set = cleanupSignals();
    // Blocked here, the signals stay blocked in every thread started later, so only the
    // waiting thread receives them.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(awaitSignal, set).detach();
}

void watchStagingFolder(const std::string& folder) {
    WatchedFolders& folders = watched();
    const std::lock_guard lock(folders.mutex);
    folders.staging.insert(folder);
}

void watchScratchFolder(const std::string& folder) {
    WatchedFolders& folders = watched();
    const std::lock_guard lock(folders.mutex);
    folders.scratch.insert(folder);
}

void forgetScratchFolder(const std::string& folder) {
    WatchedFolders& folders = watched();
    const std::lock_guard lock(folders.mutex);
    folders.scratch.erase(folder);
}

}  // namespace korvane
