#include "batch/console_run.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "app/app_messages.h"
#include "app/process_context.h"
#include "batch/batch_messages.h"
#include "batch/console_writer.h"
#include "common/common_messages.h"
#include "common/exception.h"
#include "encoding/code_page_numbers.h"
#include "export/export_formats.h"

#ifndef KORVANE_SHARE_DIR
#define KORVANE_SHARE_DIR ""
#endif

namespace korvane {
namespace fs = std::filesystem;
namespace {

ExceptionSender applicationSender() { return ExceptionSender::of(std::string(messages::kApplicationClass)); }

void printBanner(ConsoleWriter& console, const ProcessContext& g) {
    console.msg(std::string(batch_messages::kBannerTitlePrefix) + g.version, "default", true, colour::green);
    console.msg(std::string(batch_messages::kBannerRightsPrefix) + std::string(batch_messages::kRightsNotice), "default",
                true, colour::green);
    console.msg("", "default", true, colour::green);
}

// Every failure of the run ends the same way: the error, an empty line, usage, closing lines.
void printFailure(ConsoleWriter& console, std::string_view message) {
    console.msg(message, "error", true, colour::green);
    console.msg("", "error", true);
    console.usage();
    console.footer();
}

int showHelp(ConsoleWriter& console) {
    console.usage();
    console.msg("", "default", true, colour::green);
    console.footer();
    return kExitOk;
}

int showLicense(ConsoleWriter& console, const ProcessContext& g) {
    const std::string path = findLicenseFile(g.appDir);
    std::ifstream in(path, std::ios::binary);
    if (path.empty() || !in) {
        console.msg(batch_messages::kLicenseMissing, "error", true);
        console.msg("", "error", true);
        console.footer();
        return kExitNoInputOrOutput;
    }
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        console.msg(line, "mycolor", true, colour::lightGrey);
    }
    console.msg("", "default", true);
    console.footer();
    return kExitOk;
}

int showVersion(ConsoleWriter& console, const ProcessContext& g) {
    console.msg(std::string(batch_messages::kVersionApplicationPrefix) + g.version, "mycolor", true, colour::yellow);
    console.msg(batch_messages::kVersionTabrix, "mycolor", true, colour::yellow);
    console.msg(batch_messages::kVersionTDbf, "mycolor", true, colour::yellow);
    console.msg("", "default", true);
    console.footer();
    return kExitOk;
}

// Usable: an existing file or directory, or a directory that can be created now.
bool prepareOutput(const std::string& outputPath) {
    if (outputPath.empty()) return false;
    std::error_code ec;
    if (fs::exists(outputPath, ec)) return true;
    fs::create_directories(outputPath, ec);
    return !ec && fs::is_directory(outputPath, ec);
}

int jobsToRun(int requested) {
    if (requested != 0) return requested;
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int runBatchSteps(ConsoleWriter& console, const RunOptions& options, const BatchRunner& runBatch) {
    if (!prepareOutput(options.outputPath)) {
        printFailure(console, batch_messages::kNoOutput);
        return kExitNoInputOrOutput;
    }
    std::string format = options.outputFormat;
    if (!findExportFormat(format)) {
        console.msg(batch_messages::kNoFormat, "error", true, colour::green);
        format = "text";
    }
    if (options.jobs == kInvalidJobs) {
        printFailure(console, batch_messages::kBadJobs);
        return kExitNoInputOrOutput;
    }
    BatchOptions batch{options.inputPath, options.outputPath, format, options.quiet, jobsToRun(options.jobs)};
    if (!options.sourceCodePage.empty()) {
        const std::optional<CodecKind> source = codecKindOfUserName(options.sourceCodePage);
        if (!source) {
            printFailure(console, korvane::format(batch_messages::kUnknownCodePage, options.sourceCodePage.c_str()));
            return kExitNoInputOrOutput;
        }
        batch.sourceCodec = *source;
    }
    batch.detectCodePages = options.detectCodePages;
    if (!runBatch(console, batch)) {
        printFailure(console, batch_messages::kNoInput);
        return kExitNoInputOrOutput;
    }
    return kExitOk;
}

int performRun(const RunOptions& options, const BatchRunner& runBatch, const ProcessContext& g, ConsoleWriter& console) {
    console.driver().setTextColour(colour::green);
    printBanner(console, g);
    if (options.showHelp) return showHelp(console);
    if (options.showLicense) return showLicense(console, g);
    if (options.showVersion) return showVersion(console, g);
    return runBatchSteps(console, options, runBatch);
}

std::string messageOf(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return std::string(messages::kUnknownException);
    }
}

}  // namespace

std::string findLicenseFile(const std::string& appDir) {
    const std::string name(batch_messages::kLicenseFileName);
    const std::string candidates[] = {
        appDir + "/" + name,
        std::string(KORVANE_SHARE_DIR) + "/" + name,
        appDir + "/../share/korvane/" + name,  // an installed tree moved elsewhere
    };
    for (const std::string& candidate : candidates) {
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return {};
}

int runConsole(const RunOptions& options, const BatchRunner& runBatch, ConsoleDriver& driver) {
    driver.open();
    int exitCode = kExitOk;
    {
        ProcessContext& g = processContext();
        ConsoleWriter console(options.quiet, driver);
        try {
            exitCode = performRun(options, runBatch, g, console);
        } catch (...) {
            g.reportCurrent(applicationSender());
            printFailure(console, messageOf(std::current_exception()));
            exitCode = kExitException;
        }
    }
    if (!options.exitOnFinish) waitForEnter(driver);
    driver.close();
    // The conversions are done; a console that could not be written to is still an error.
    return driver.outputFailed() ? kExitException : exitCode;
}

}  // namespace korvane
