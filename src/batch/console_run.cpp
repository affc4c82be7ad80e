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
#include "batch/database_output.h"
#include "common/common_messages.h"
#include "common/exception.h"
#include "encoding/code_page_numbers.h"
#include "batch/export_targets.h"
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

// Every failure of the run ends the same way: the error, an empty line and the usage among
// the errors, then the closing lines.
void printFailure(ConsoleWriter& console, std::string_view message) {
    console.msg(message, "error", true, colour::green);
    console.msg("", "error", true);
    console.usageAsError();
    console.footer();
}

// The first argument of the command line that looks like a switch but is none, as an error.
std::string strayArgumentError(const std::string& argument) {
    return korvane::format(batch_messages::kUnknownSwitch, argument.c_str());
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

// Usable: an existing file or directory, a stream, a database file of the format (made by
// the export), or a directory that can be created now.
bool prepareOutput(const std::string& outputPath, const std::string& formatName) {
    if (outputPath.empty()) return false;
    if (outputKindOf(outputPath) == OutputKind::Stream) return true;
    const ExportFormatInfo* format = findExportFormat(formatName);
    if (format && namesDatabaseFile(outputPath, *format)) return true;
    std::error_code ec;
    if (fs::exists(outputPath, ec)) return true;
    fs::create_directories(outputPath, ec);
    return !ec && fs::is_directory(outputPath, ec);
}

// The switches of PostgreSQL scripts with another format, or --schema without a name.
std::string pgsqlSwitchError(const RunOptions& options) {
    const ExportFormatInfo* format = findExportFormat(options.outputFormat);  // none for a check
    const bool pgsql = format != nullptr && format->format == ExportFormat::Pgsql;
    const char* given = options.dropTables ? "--drop" : options.schema ? "--schema" : nullptr;
    if (given && !pgsql) return korvane::format(batch_messages::kPgsqlSwitchesFormat, given, options.outputFormat.c_str());
    if (options.schema && options.schema->empty()) return std::string(batch_messages::kSchemaMissing);
    return {};
}

int jobsToRun(int requested) {
    if (requested != 0) return requested;
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int runBatchSteps(ConsoleWriter& console, const RunOptions& options, const BatchRunner& runBatch) {
    // A check writes no file: it needs no output, and its reports need no format.
    if (!options.check && !prepareOutput(options.outputPath, options.outputFormat)) {
        printFailure(console, batch_messages::kNoOutput);
        return kExitNoInputOrOutput;
    }
    const std::string& format = options.outputFormat;
    if (options.json && !options.check) {
        printFailure(console, batch_messages::kJsonWithoutCheck);
        return kExitNoInputOrOutput;
    }
    if (!options.check && format.empty()) {
        printFailure(console, batch_messages::kFormatMissing);
        return kExitNoInputOrOutput;
    }
    if (!options.check && !findExportFormat(format)) {
        printFailure(console, korvane::format(batch_messages::kUnknownFormat, format.c_str(), exportFormatNames().c_str()));
        return kExitNoInputOrOutput;
    }
    if (options.jobs == kInvalidJobs) {
        printFailure(console, batch_messages::kBadJobs);
        return kExitNoInputOrOutput;
    }
    BatchOptions batch{options.inputPaths, options.outputPath, format, options.quiet, jobsToRun(options.jobs),
                       options.recursive, options.check, options.json, options.includeDeleted};
    if (!options.sourceCodePage.empty()) {
        const std::optional<CodecKind> source = codecKindOfUserName(options.sourceCodePage);
        if (!source) {
            printFailure(console, korvane::format(batch_messages::kUnknownCodePage, options.sourceCodePage.c_str()));
            return kExitNoInputOrOutput;
        }
        batch.sourceCodec = *source;
    }
    batch.detectCodePages = options.detectCodePages;
    if (const std::string refused = pgsqlSwitchError(options); !refused.empty()) {
        printFailure(console, refused);
        return kExitNoInputOrOutput;
    }
    batch.pgsql = {options.dropTables, options.schema.value_or(std::string())};
    const BatchResult result = runBatch(console, batch);
    switch (result.end) {
        case BatchEnd::NoInput: {
            std::string message(batch_messages::kNoInput);
            if (!result.message.empty()) message += batch_messages::kNoInputReasonSeparator + result.message;
            printFailure(console, message);
            return kExitNoInputOrOutput;
        }
        case BatchEnd::UsageError: printFailure(console, result.message); return kExitNoInputOrOutput;
        case BatchEnd::Clean: return kExitOk;
        case BatchEnd::TablesFailed: return kExitTablesFailed;
    }
    return kExitOk;
}

int performRun(const RunOptions& options, const BatchRunner& runBatch, const ProcessContext& g, ConsoleWriter& console) {
    console.driver().setTextColour(colour::green);
    printBanner(console, g);
    if (!options.strayArguments.empty()) {
        printFailure(console, strayArgumentError(options.strayArguments.front()));
        return kExitNoInputOrOutput;
    }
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

int runConsole(const RunOptions& options, const BatchRunner& runBatch, ConsoleDriver& driver,
               ConsoleDriver& errorDriver) {
    // An export written to standard output, or the JSON lines of a check, must be all that
    // goes there.
    const bool dataOnStandardOutput = options.check ? options.json : isStandardOutput(options.outputPath);
    ConsoleDriver& lines = dataOnStandardOutput ? errorDriver : driver;
    lines.open();
    if (&errorDriver != &lines) errorDriver.open();
    if (&driver != &lines) driver.open();
    int exitCode = kExitOk;
    {
        ProcessContext& g = processContext();
        const std::size_t loggedBefore = g.entriesWritten();
        ConsoleWriter console(options.quiet, lines, errorDriver, driver);
        try {
            exitCode = performRun(options, runBatch, g, console);
        } catch (...) {
            g.reportCurrent(applicationSender());
            printFailure(console, messageOf(std::current_exception()));
            exitCode = kExitException;
        }
        if (g.entriesWritten() != loggedBefore)
            console.msg(korvane::format(batch_messages::kSeeExceptionLog, g.exceptionLog.c_str()), "error", true);
    }
    if (!options.exitOnFinish) waitForEnter(lines);
    lines.close();
    if (&errorDriver != &lines) errorDriver.close();
    if (&driver != &lines) driver.close();
    // The conversions are done; a console that could not be written to is still an error.
    return lines.outputFailed() || errorDriver.outputFailed() || driver.outputFailed() ? kExitException : exitCode;
}

int runConsole(const RunOptions& options, const BatchRunner& runBatch, ConsoleDriver& driver) {
    return runConsole(options, runBatch, driver, driver);
}

}  // namespace korvane
