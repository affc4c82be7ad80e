#include <gtest/gtest.h>

#include <sstream>

#include "app/run_options.h"
#include "batch/console_run.h"
#include "batch/console_writer.h"
#include "support/scoped_process_context.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

RunOptions parsed(std::vector<std::string> args) {
    args.insert(args.begin(), "/usr/bin/korvane");
    return parseRunOptions(args);
}

TEST(CodePageOptions, SourceCodePageTakesTheNextArgumentAsTyped) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-s", "CP-866"}, {"/s", "CP-866"}, {"--source-codepage", "CP-866"},
          {"-SOURCE-CODEPAGE", "CP-866"}}) {
        const RunOptions options = parsed(args);
        EXPECT_EQ(options.sourceCodePage, "CP-866") << args.front();
        EXPECT_FALSE(options.detectCodePages);
    }
}

TEST(CodePageOptions, DetectInEveryForm) {
    for (const char* form : {"--detect", "/detect", "-DETECT", "-d", "/D"}) EXPECT_TRUE(parsed({form}).detectCodePages) << form;
    EXPECT_FALSE(parsed({"--detected"}).detectCodePages);
    EXPECT_FALSE(parsed({"--d"}).detectCodePages);
}

TEST(CodePageOptions, WithoutTheSwitchesNothingIsChosen) {
    const RunOptions options = parsed({"-c", "-i", "in", "-o", "out"});
    EXPECT_EQ(options.sourceCodePage, "");
    EXPECT_FALSE(options.detectCodePages);
    EXPECT_EQ(parsed({"-c", "-s"}).sourceCodePage, "");
}

// The console run resolves the name before the batch starts: an unknown one ends the run like
// a missing input, with the message above the usage.
TEST(CodePageOptions, TheConsoleRunHandsTheBatchTheCodecOrRefusesTheName) {
    TempDir home;
    ScopedProcessContext scoped(home.path());
    struct Case {
        const char* typed;
        bool detect;
        int exitCode;
        CodecKind handed;
    };
    const Case cases[] = {
        {"", false, kExitOk, CodecKind::None},
        {"", true, kExitOk, CodecKind::None},
        {"cp866", false, kExitOk, CodecKind::Ibm866},
        {"1250", true, kExitOk, CodecKind::Windows1250},
        {"koi8-r", false, kExitNoInputOrOutput, CodecKind::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        RunOptions options;
        options.consoleMode = true;
        options.exitOnFinish = true;
        options.outputPath = home.path();
        options.sourceCodePage = c.typed;
        options.detectCodePages = c.detect;
        bool ran = false;
        BatchOptions handed;
        std::ostringstream out;
        ConsoleDriver driver(out, false, false);
        const int code = runConsole(options, [&](ConsoleWriter&, const BatchOptions& batch) {
            ran = true;
            handed = batch;
            return BatchResult{};
        }, driver);
        EXPECT_EQ(code, c.exitCode);
        EXPECT_EQ(ran, c.exitCode == kExitOk);
        EXPECT_EQ(handed.sourceCodec, c.handed);
        EXPECT_EQ(handed.detectCodePages, c.detect && ran);
        const bool refused = out.str().find("Unknown source code page: koi8-r\n\nUsage: korvane") != std::string::npos;
        EXPECT_EQ(refused, c.exitCode != kExitOk) << out.str();
    }
}

}  // namespace
}  // namespace korvane::test
