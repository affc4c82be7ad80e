#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "batch/console_run.h"
#include "batch/console_writer.h"
#include "batch/usage_line.h"
#include "support/scoped_process_context.h"
#include "support/temp_dir.h"

// The usage line's "[-f a,b,...]" is where users read the export formats, and where the shell
// completion and the manual page take them from: it has to name exactly the formats a console
// run accepts.
namespace korvane::test {
namespace {

std::vector<std::string> usageFormats() {
    const std::string line = usageCommandLine();
    const std::size_t start = line.find("[-f ");
    const std::size_t end = line.find(']', start);
    if (start == std::string::npos || end == std::string::npos) return {};
    std::vector<std::string> formats;
    std::istringstream list(line.substr(start + 4, end - start - 4));
    for (std::string format; std::getline(list, format, ',');) formats.push_back(format);
    return formats;
}

// A format is accepted when the batch is handed it as it is; others stop the run before it.
bool acceptedByConsoleRun(const std::string& format) {
    TempDir home;
    ScopedProcessContext scoped(home.path());
    std::ostringstream out;
    ConsoleDriver driver(out, false, false);
    RunOptions options;
    options.consoleMode = true;
    options.exitOnFinish = true;
    options.quiet = true;
    options.outputPath = home.path();
    options.outputFormat = format;
    std::string handed;
    runConsole(options,
               [&](ConsoleWriter&, const BatchOptions& batch) {
                   handed = batch.outputFormat;
                   return BatchResult{};
               },
               driver);
    return handed == format;
}

TEST(UsageFormats, EveryListedFormatIsAccepted) {
    const std::vector<std::string> listed = usageFormats();
    ASSERT_FALSE(listed.empty()) << usageCommandLine();
    for (const std::string& format : listed) EXPECT_TRUE(acceptedByConsoleRun(format)) << format;
}

TEST(UsageFormats, NoAcceptedFormatIsLeftOut) {
    const std::vector<std::string> listed = usageFormats();
    // Every name an export format has or may get, and extensions a user might type instead.
    const std::string candidates[] = {"html", "text", "excel", "xml", "csv", "xlsx", "sqlite", "json",
                                      "htm",  "txt",  "xls",   "dbf", "db",  "pdf",  "ods",    "tsv"};
    int rejected = 0;
    for (const std::string& candidate : candidates) {
        const bool accepted = acceptedByConsoleRun(candidate);
        if (!accepted) ++rejected;
        EXPECT_EQ(accepted, std::ranges::find(listed, candidate) != listed.end()) << candidate;
    }
    EXPECT_GT(rejected, 0) << "no format was ever refused";
}

}  // namespace
}  // namespace korvane::test
