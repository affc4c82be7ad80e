#pragma once

#include <atomic>
#include <cstddef>
#include <ctime>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>

#include "common/error_sink.h"

namespace korvane {

// Where the process-wide object takes its paths from; tests build one over a temporary folder.
struct ProcessLocation {
    std::string appDir;       // shipped files (license.txt); no trailing delimiter
    std::string settingsDir;  // settings file and exception log; no trailing delimiter
    std::time_t startTime = 0;

    // The executable's directory, $KORVANE_HOME or $XDG_CONFIG_HOME/korvane or
    // ~/.config/korvane, and the current time.
    static ProcessLocation fromEnvironment();
};

// The one process-wide object every layer reaches: paths, version text, exception log.
// Fields are fixed by the constructor and may be read from any thread.
class ProcessContext : public ErrorSink {
public:
    ProcessContext();  // ProcessLocation::fromEnvironment()
    explicit ProcessContext(const ProcessLocation& location);
    ProcessContext(const ProcessContext&) = delete;
    ProcessContext& operator=(const ProcessContext&) = delete;

    const std::string appDir;
    const std::string settingsDir;
    const std::string iniFile;       // settingsDir + "/zrPDX.ini"
    const std::string exceptionLog;  // the day's log, fixed at construction
    const std::string version;       // "1.0.0.0"

    // Appends one whole line to the exception log (creating it, its directories and its
    // header when missing). Callable from any thread; never throws; a log that cannot be
    // written loses the entry silently.
    void report(const ExceptionSender& sender, std::string_view message) noexcept override;
    using ErrorSink::report;

    // Entries this process has appended to the log so far (a run names the log when it
    // has written to it).
    std::size_t entriesWritten() const { return entriesWritten_.load(std::memory_order_relaxed); }

private:
    std::mutex logMutex_;
    std::atomic<std::size_t> entriesWritten_{0};
};

// The process-wide instance. The entry installs its own; when none is installed, the first
// call creates one from the environment. Whichever it is also becomes the process's error
// sink, so the lower layers report into its log.
ProcessContext& processContext();
// Installs instance (may be null to uninstall) as the process-wide object and error sink;
// returns the one installed before.
ProcessContext* installProcessContext(ProcessContext* instance);

}  // namespace korvane
