#include "batch/console_run.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/app_messages.h"
#include "app/process_context.h"
#include "batch/batch_messages.h"
#include "common/common_messages.h"
#include "batch/console_writer.h"

#ifndef KORVANE_SHARE_DIR
#define KORVANE_SHARE_DIR ""
#endif

namespace korvane {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kValidFormats[] = {"html", "text", "excel", "xml"};

ExceptionSender applicationSender() { return ExceptionSender::of(std::string(messages::kApplicationClass)); }

void printBanner(T_console& console, const TGlobals& g) {
    console.Msg(std::string(batch_messages::kBannerTitlePrefix) + g.Version, "default", true, colour::green);
    console.Msg(std::string(batch_messages::kBannerRightsPrefix) + std::string(batch_messages::kRightsNotice), "default",
                true, colour::green);
    console.Msg("", "default", true, colour::green);
}

// Every failure of the run ends the same way: the error, an empty line, usage, closing lines.
void printFailure(T_console& console, std::string_view message) {
    console.Msg(message, "error", true, colour::green);
    console.Msg("", "error", true);
    console.Usage();
    console.Footer();
}

int showHelp(T_console& console) {
    console.Usage();
    console.Msg("", "default", true, colour::green);
    console.Footer();
    return kExitOk;
}

int showLicense(T_console& console, const TGlobals& g) {
    const std::string path = FindLicenseFile(g.AppDir);
    std::ifstream in(path, std::ios::binary);
    if (path.empty() || !in) {
        console.Msg(batch_messages::kLicenseMissing, "error", true);
        console.Msg("", "error", true);
        console.Footer();
        return kExitNoInputOrOutput;
    }
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        console.Msg(line, "mycolor", true, colour::lightGrey);
    }
    console.Msg("", "default", true);
    console.Footer();
    return kExitOk;
}

int showVersion(T_console& console, const TGlobals& g) {
    console.Msg(std::string(batch_messages::kVersionApplicationPrefix) + g.Version, "mycolor", true, colour::yellow);
    console.Msg(batch_messages::kVersionTabrix, "mycolor", true, colour::yellow);
    console.Msg(batch_messages::kVersionTDbf, "mycolor", true, colour::yellow);
    console.Msg("", "default", true);
    console.Footer();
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

bool isValidFormat(const std::string& format) {
    for (std::string_view valid : kValidFormats)
        if (format == valid) return true;
    return false;
}

int runBatchSteps(T_console& console, const RunOptions& options, const BatchRunner& runBatch) {
    if (!prepareOutput(options.OutputPath)) {
        printFailure(console, batch_messages::kNoOutput);
        return kExitNoInputOrOutput;
    }
    std::string format = options.OutputFormat;
    if (!isValidFormat(format)) {
        console.Msg(batch_messages::kNoFormat, "error", true, colour::green);
        format = "text";
    }
    if (!runBatch(console, options.InputPath, options.OutputPath, format, options.Quiet)) {
        printFailure(console, batch_messages::kNoInput);
        return kExitNoInputOrOutput;
    }
    return kExitOk;
}

int performRun(const RunOptions& options, const BatchRunner& runBatch, const TGlobals& g, T_console& console) {
    console.driver().setTextColour(colour::green);
    printBanner(console, g);
    if (options.ShowHelp) return showHelp(console);
    if (options.ShowLicense) return showLicense(console, g);
    if (options.ShowVersion) return showVersion(console, g);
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

std::string FindLicenseFile(const std::string& appDir) {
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

int RunConsole(const RunOptions& options, const BatchRunner& runBatch, ConsoleDriver& driver) {
    driver.open();
    int exitCode = kExitOk;
    {
        TGlobals& g = globals();
        T_console console(options.Quiet, driver);
        try {
            exitCode = performRun(options, runBatch, g, console);
        } catch (...) {
            g.HandleCurrentException(applicationSender());
            printFailure(console, messageOf(std::current_exception()));
            exitCode = kExitException;
        }
    }
    if (!options.ExitOnFinish) WaitForEnter(driver);
    driver.close();
    return exitCode;
}

}  // namespace korvane
