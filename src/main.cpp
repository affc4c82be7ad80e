#include <cerrno>
#include <csignal>
#include <exception>
#include <iostream>
#include <memory>

#include "app/app_messages.h"
#include "app/process_context.h"
#include "app/run_options.h"
#include "app/startup.h"
#include "batch/console_driver.h"
#include "batch/console_run.h"
#include "batch/run_batch.h"
#include "batch/staging_cleanup.h"

#if defined(KORVANE_HAS_VIEWER) && __has_include("viewer/window_start.h")
#include "viewer/window_start.h"
#define KORVANE_WINDOW_AVAILABLE 1
#endif

namespace {

using namespace korvane;

int runWindowMode([[maybe_unused]] int argc, [[maybe_unused]] char* argv[]) {
#ifdef KORVANE_WINDOW_AVAILABLE
    if (!windowDisplayAvailable()) {
        std::cerr << messages::kNoDisplay << '\n';
        return kExitException;
    }
    try {
        return viewer::runWindow(argc, argv);
    } catch (...) {
        processContext().reportCurrent(ExceptionSender::of(std::string(messages::kApplicationClass)));
        return kExitOk;
    }
#else
    std::cerr << messages::kNoViewer << '\n';
    return kExitException;
#endif
}

}  // namespace

int main(int argc, char* argv[]) {
    // Before any file is opened: see the standard-streams note in app/startup.h.
    const ClosedStandardStreams closed = reserveStandardStreams();
    const RunOptions options = parseRunOptions(argc, argv);
    // A console that goes away (a pipe into head, say) must not end the conversions: writes
    // then fail with EPIPE and the console driver carries on without its output.
    if (options.consoleMode) std::signal(SIGPIPE, SIG_IGN);
    // Before any thread starts: an interrupted run removes its staging files first.
    if (options.consoleMode) installStagingCleanup();

    // Nothing can be printed through the console writer before the settings object exists,
    // so a failure here goes to standard error.
    std::unique_ptr<ProcessContext> context;
    try {
        context = std::make_unique<ProcessContext>();
    } catch (const std::exception& e) {
        std::cerr << messages::kStartFailurePrefix << e.what() << '\n';
        return kExitException;
    }
    installProcessContext(context.get());
    applyHostCodePageSettings(context->iniFile);
    if (options.consoleMode && closed.output) ConsoleDriver::standard().markOutputFailed(EBADF);

    int exitCode = kExitOk;
    try {
        exitCode = options.consoleMode ? runConsole(options, runBatch, ConsoleDriver::standard(), ConsoleDriver::standardError())
                                       : runWindowMode(argc, argv);
    } catch (const std::exception& e) {
        context->report(ExceptionSender::of(std::string(messages::kApplicationClass)), e);
        std::cerr << messages::kStartFailurePrefix << e.what() << '\n';
        exitCode = kExitException;
    }
    installProcessContext(nullptr);
    return exitCode;
}
