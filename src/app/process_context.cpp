#include "app/process_context.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "app/app_messages.h"
#include "app/exception_log.h"
#include "app/ini_file.h"

#ifndef KORVANE_VERSION
#define KORVANE_VERSION ""
#endif

namespace korvane {
namespace fs = std::filesystem;
namespace {

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string withoutTrailingDelimiter(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string executableDirectory() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return fs::current_path(ec).string();
    return exe.parent_path().string();
}

std::string homeDirectory() {
    std::string home = environmentValue("HOME");
    if (!home.empty()) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return {};
}

std::string settingsDirectory(const std::string& appDir) {
    if (std::string own = environmentValue("KORVANE_HOME"); !own.empty()) return own;
    // XDG allows only absolute paths here; anything else is ignored.
    if (std::string xdg = environmentValue("XDG_CONFIG_HOME"); !xdg.empty() && xdg.front() == '/')
        return xdg + "/korvane";
    if (std::string home = homeDirectory(); !home.empty()) return home + "/.config/korvane";
    return appDir;
}

std::string versionText() {
    const std::string version = KORVANE_VERSION;
    return version.empty() ? std::string(messages::kVersionNotDefined) : version;
}

std::string configuredLogPath(const std::string& settingsDir, const std::string& iniFile, std::time_t start) {
    const std::string name = iniReadString(std::string(messages::kGeneralSection), iniFile,
                                           std::string(messages::kExceptionFileKey),
                                           std::string(messages::kDefaultExceptionFile));
    return exceptionLogPath(settingsDir, name, start);
}

// Opens the log for appending, creating it (and its folder) when missing.
int openLog(const std::string& path) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
        if (errno != ENOENT || attempt > 0) return -1;
        std::error_code ec;
        fs::create_directories(fs::path(path).parent_path(), ec);
    }
    return -1;
}

// Whether the log is still empty. Asked under the file lock, so of several processes
// logging their first entries at once exactly one writes the header, and it comes first.
bool logIsEmpty(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && status.st_size == 0;
}

void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

std::atomic<ProcessContext*> installedContext{nullptr};

}  // namespace

ProcessLocation ProcessLocation::fromEnvironment() {
    ProcessLocation location;
    location.appDir = withoutTrailingDelimiter(executableDirectory());
    location.settingsDir = withoutTrailingDelimiter(settingsDirectory(location.appDir));
    location.startTime = std::time(nullptr);
    return location;
}

ProcessContext::ProcessContext() : ProcessContext(ProcessLocation::fromEnvironment()) {}

ProcessContext::ProcessContext(const ProcessLocation& location)
    : appDir(location.appDir),
      settingsDir(location.settingsDir),
      iniFile(location.settingsDir + "/" + std::string(messages::kSettingsFileName)),
      exceptionLog(configuredLogPath(location.settingsDir, iniFile, location.startTime)),
      version(versionText()) {}

void ProcessContext::report(const ExceptionSender& sender, std::string_view message) noexcept {
    try {
        const std::time_t now = std::time(nullptr);
        const std::string line = exceptionLogLine(now, sender, message);
        std::lock_guard lock(logMutex_);
        const int fd = openLog(exceptionLog);
        if (fd < 0) return;
        // Threads of this process meet at the mutex, other processes at the file lock.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        writeAll(fd, logIsEmpty(fd) ? exceptionLogHeader(now) + line : line);
        ::close(fd);  // also releases the lock
        entriesWritten_.fetch_add(1, std::memory_order_relaxed);
    } catch (...) {
        // Logging must never become a second failure; the entry is lost.
    }
}

ProcessContext& processContext() {
    if (ProcessContext* installed = installedContext.load()) return *installed;
    static ProcessContext fromEnvironment;
    ProcessContext* none = nullptr;
    if (installedContext.compare_exchange_strong(none, &fromEnvironment)) ErrorSink::install(&fromEnvironment);
    return *installedContext.load();
}

ProcessContext* installProcessContext(ProcessContext* instance) {
    ErrorSink::install(instance);
    return installedContext.exchange(instance);
}

}  // namespace korvane
