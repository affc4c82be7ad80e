#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/run_options.h"
#include "support/files.h"

// The bash completion keeps its own list of switches; each must be one the parser knows, and
// together they must reach every option.
namespace korvane::test {
namespace {

// The words of the completion's `local NAME="..."` line.
std::vector<std::string> completionWords(const std::string& name) {
    const std::string script = readFile(std::string(KORVANE_SOURCE_DIR) + "/packaging/korvane.bash-completion");
    const std::string start = "local " + name + "=\"";
    const std::size_t from = script.find(start);
    if (from == std::string::npos) return {};
    const std::size_t begin = from + start.size();
    std::istringstream words(script.substr(begin, script.find('"', begin) - begin));
    std::vector<std::string> result;
    for (std::string word; words >> word;) result.push_back(word);
    return result;
}

RunOptions parsed(const std::string& word) { return parseRunOptions({"korvane", word, "value"}); }

TEST(CompletionSwitches, EveryOfferedSwitchIsKnownToTheParser) {
    // --json and --deleted have no short form (-j and -d are taken), nor have --drop and --schema.
    for (const auto& [list, count] : {std::pair{"short", 14u}, std::pair{"long", 18u}}) {
        const std::vector<std::string> words = completionWords(list);
        EXPECT_EQ(words.size(), count) << list;
        // A word the parser does not know is kept as an unknown switch.
        for (const std::string& word : words) EXPECT_TRUE(parsed(word).strayArguments.empty()) << word;
    }
}

TEST(CompletionSwitches, ShortAndLongFormsReachEveryOption) {
    for (const char* list : {"short", "long"}) {
        RunOptions all;
        for (const std::string& word : completionWords(list)) {
            const RunOptions one = parsed(word);
            all.consoleMode |= one.consoleMode;
            all.showHelp |= one.showHelp;
            all.showLicense |= one.showLicense;
            all.showVersion |= one.showVersion;
            all.quiet |= one.quiet;
            all.exitOnFinish |= one.exitOnFinish;
            if (!one.inputPaths.empty()) all.inputPaths = one.inputPaths;
            if (!one.outputPath.empty()) all.outputPath = one.outputPath;
            if (one.outputFormat != RunOptions{}.outputFormat) all.outputFormat = one.outputFormat;
            if (one.jobs != RunOptions{}.jobs) all.jobs = one.jobs;
            if (!one.sourceCodePage.empty()) all.sourceCodePage = one.sourceCodePage;
            all.detectCodePages |= one.detectCodePages;
            all.recursive |= one.recursive;
            all.check |= one.check;
            all.json |= one.json;
            all.includeDeleted |= one.includeDeleted;
            all.dropTables |= one.dropTables;
            if (one.schema) all.schema = one.schema;
            all.strayArguments.insert(all.strayArguments.end(), one.strayArguments.begin(), one.strayArguments.end());
        }
        // "value" is no number of jobs.
        RunOptions expected{true,    true,    true,    true, true, true, {"value"}, "value",
                            "value", kInvalidJobs, "value", true, true, true, true, true, {}};
        expected.json = std::string(list) == "long";
        expected.includeDeleted = std::string(list) == "long";
        expected.dropTables = std::string(list) == "long";
        if (std::string(list) == "long") expected.schema = "value";
        EXPECT_EQ(all, expected) << list;
    }
}

}  // namespace
}  // namespace korvane::test
