#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "batch/console_run.h"
#include "batch/console_writer.h"
#include "support/closing_lines.h"
#include "support/files.h"
#include "support/scoped_process_context.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

struct RunResult {
    int exitCode;
    std::string output;
};

RunResult run(RunOptions options, const BatchRunner& batch) {
    std::ostringstream out;
    ConsoleDriver driver(out, false, false);
    options.consoleMode = true;
    options.exitOnFinish = true;  // the wait itself is covered by the end-to-end runs
    const int code = runConsole(options, batch, driver);
    return {code, out.str()};
}

TEST(RunConsole, AnEscapingExceptionIsLoggedPrintedWithUsageAndGivesExitCodeTwo) {
    TempDir home;
    ScopedProcessContext scoped(home.path());
    RunOptions options;
    options.outputPath = home.path();
    const RunResult result = run(options, [](ConsoleWriter&, const BatchOptions&) -> BatchResult {
        throw std::runtime_error("Disk on fire");
    });
    EXPECT_EQ(result.exitCode, kExitException);
    EXPECT_NE(result.output.find("\nDisk on fire\n\nUsage: korvane"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(closingLines()), std::string::npos);
    // The log was written to, so the last line names it.
    const std::string last = "\nDetails are in the exception log " + scoped.get().exceptionLog + "\n";
    ASSERT_GE(result.output.size(), last.size());
    EXPECT_EQ(result.output.substr(result.output.size() - last.size()), last) << result.output;
    EXPECT_NE(readFile(scoped.get().exceptionLog).find("\tTApplication\t() Disk on fire\r\n"),
              std::string::npos);
}

TEST(RunConsole, HandsTheBatchItsArguments) {
    TempDir home;
    ScopedProcessContext scoped(home.path());
    RunOptions options;
    options.inputPaths = {"in", "more"};
    options.outputPath = home.file("made/by/run");
    options.outputFormat = "csv";
    options.quiet = true;
    options.recursive = true;
    std::string seen;
    options.jobs = 3;
    const RunResult result = run(options, [&](ConsoleWriter& console, const BatchOptions& batch) {
        seen = batch.inputPaths.at(0) + "+" + batch.inputPaths.at(1) + "|" + batch.outputPath + "|" +
               batch.outputFormat + "|" + (batch.quiet ? "quiet" : "loud") + "|" + (console.quiet ? "quiet" : "loud") +
               "|" + std::to_string(batch.jobs) + "|" + (batch.recursive ? "recursive" : "flat");
        return BatchResult{};
    });
    EXPECT_EQ(result.exitCode, kExitOk);
    EXPECT_EQ(result.output, "");  // quiet: nothing at all
    EXPECT_EQ(seen, "in+more|" + home.file("made/by/run") + "|csv|quiet|quiet|3|recursive");
    EXPECT_TRUE(std::filesystem::is_directory(home.file("made/by/run")));
}

TEST(RunConsole, OutputThatCannotBeCreatedStopsBeforeTheBatch) {
    TempDir home;
    ScopedProcessContext scoped(home.path());
    writeFile(home.file("file"), "x");
    RunOptions options;
    options.outputPath = home.file("file/sub");
    bool batchRan = false;
    const RunResult result = run(options, [&](auto&&...) {
        batchRan = true;
        return BatchResult{};
    });
    EXPECT_EQ(result.exitCode, kExitNoInputOrOutput);
    EXPECT_FALSE(batchRan);
    EXPECT_NE(result.output.find("No OUTPUT has been specified"), std::string::npos);
}

TEST(RunConsole, JobsAreCheckedBeforeTheBatchAndZeroMeansOnePerCore) {
    TempDir home;
    ScopedProcessContext scoped(home.path());
    RunOptions options;
    options.outputPath = home.path();
    options.jobs = kInvalidJobs;
    int jobsSeen = -5;
    const auto batch = [&](ConsoleWriter&, const BatchOptions& b) {
        jobsSeen = b.jobs;
        return BatchResult{};
    };
    RunResult result = run(options, batch);
    EXPECT_EQ(result.exitCode, kExitNoInputOrOutput);
    EXPECT_EQ(jobsSeen, -5) << "the batch must not run";
    EXPECT_NE(result.output.find("The number of jobs must be a whole number from 0 to 256\n\nUsage: korvane"),
              std::string::npos)
        << result.output;

    options.jobs = 0;
    result = run(options, batch);
    EXPECT_EQ(result.exitCode, kExitOk);
    EXPECT_GE(jobsSeen, 1);
}

// Each way a run can go wrong is one exit code, and a usage error stops before the batch.
TEST(RunConsole, ExitCodesTellHowTheRunEnded) {
    TempDir home;
    ScopedProcessContext scoped(home.path());
    struct Case {
        const char* name;
        void (*adjust)(RunOptions&);
        BatchResult batch;
        int exitCode;
        const char* printed;  // among the errors, before the usage
    };
    const Case cases[] = {
        {"clean", [](RunOptions&) {}, {BatchEnd::Clean, {}}, kExitOk, nullptr},
        {"tables failed", [](RunOptions&) {}, {BatchEnd::TablesFailed, {}}, kExitTablesFailed, nullptr},
        {"no input", [](RunOptions&) {}, {BatchEnd::NoInput, "x: No such file or directory"}, kExitNoInputOrOutput,
         "No INPUT has been specified: x: No such file or directory\n\nUsage: "},
        {"usage error from the batch", [](RunOptions&) {}, {BatchEnd::UsageError, "Too many"}, kExitNoInputOrOutput,
         "Too many\n\nUsage: "},
        {"unknown format", [](RunOptions& o) { o.outputFormat = "json"; }, {}, kExitNoInputOrOutput,
         "Unknown OUTPUT format: json (one of html, text, excel, xml, csv, xlsx, sqlite, pgsql)\n\nUsage: "},
        {"no format", [](RunOptions& o) { o.outputFormat = ""; }, {}, kExitNoInputOrOutput,
         "No OUTPUT format has been specified after -f\n\nUsage: "},
        {"unknown switch", [](RunOptions& o) { o.strayArguments = {"-x", "y"}; }, {}, kExitNoInputOrOutput,
         "Unknown switch: -x\n\nUsage: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options;
        options.outputPath = home.path();
        c.adjust(options);
        bool ran = false;
        std::ostringstream out;
        std::ostringstream errors;
        ConsoleDriver driver(out, false, false);
        ConsoleDriver errorDriver(errors, false, false);
        options.consoleMode = true;
        options.exitOnFinish = true;
        options.quiet = true;  // errors are printed all the same
        const int code = runConsole(options, [&](ConsoleWriter&, const BatchOptions&) {
            ran = true;
            return c.batch;
        }, driver, errorDriver);
        EXPECT_EQ(code, c.exitCode);
        EXPECT_EQ(out.str(), "");
        if (c.printed == nullptr) {
            EXPECT_TRUE(ran);
            EXPECT_EQ(errors.str(), "");
        } else {
            EXPECT_EQ(errors.str().find(c.printed), 0u) << errors.str();
        }
    }
}

}  // namespace
}  // namespace korvane::test
