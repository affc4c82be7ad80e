#include <gtest/gtest.h>

#include "app/run_options.h"

namespace korvane::test {
namespace {

struct ParseCase {
    const char* name;
    std::vector<std::string> args;  // without the program path
    RunOptions expected;
};

RunOptions options(auto... setters) {
    RunOptions o;
    (setters(o), ...);
    return o;
}
auto console = [](RunOptions& o) { o.consoleMode = true; };
auto help = [](RunOptions& o) { o.showHelp = true; };
auto license = [](RunOptions& o) { o.showLicense = true; };
auto version = [](RunOptions& o) { o.showVersion = true; };
auto quiet = [](RunOptions& o) { o.quiet = true; };
auto exitOnFinish = [](RunOptions& o) { o.exitOnFinish = true; };
auto input = [](std::string v) { return [v](RunOptions& o) { o.inputPaths.push_back(v); }; };
auto stray = [](std::string v) { return [v](RunOptions& o) { o.strayArguments.push_back(v); }; };
auto recursive = [](RunOptions& o) { o.recursive = true; };
auto check = [](RunOptions& o) { o.check = true; };
auto output = [](std::string v) { return [v](RunOptions& o) { o.outputPath = v; }; };
auto format = [](std::string v) { return [v](RunOptions& o) { o.outputFormat = v; }; };
auto jobs = [](int v) { return [v](RunOptions& o) { o.jobs = v; }; };

class ParseRunOptionsTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseRunOptionsTest, GivesTheOptions) {
    std::vector<std::string> args{"/usr/bin/korvane"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    EXPECT_EQ(parseRunOptions(args), GetParam().expected);
}

const ParseCase kCases[] = {
    {"NoArguments", {}, options()},
    {"HelpWithoutConsole", {"-h"}, options(help)},
    {"EveryLongSlashForm",
     {"/console", "/help", "/license", "/version", "/quiet", "/exit", "/input", "a", "/output", "b", "/format", "XML"},
     options(console, help, license, version, quiet, exitOnFinish, input("a"), output("b"), format("xml"))},
    {"EveryShortHyphenForm",
     {"-c", "-h", "-l", "-v", "-q", "-e", "-i", "in", "-o", "out", "-f", "text"},
     options(console, help, license, version, quiet, exitOnFinish, input("in"), output("out"), format("text"))},
    {"DoubleHyphenForms",
     {"--console", "--help", "--license", "--version", "--quiet", "--exit", "--input", "x", "--output", "y",
      "--format", "excel"},
     options(console, help, license, version, quiet, exitOnFinish, input("x"), output("y"), format("excel"))},
    {"UpperCaseSwitches", {"-C", "-CONSOLE", "/V"}, options(console, version)},
    {"QuestionMarkForms", {"-c", "/?"}, options(console, help)},
    {"QuestionMarkHyphen", {"-?"}, options(help)},
    {"ValuesKeepTheirCase", {"-i", "Data/Orders.DB", "-o", "Out Dir"}, options(input("Data/Orders.DB"), output("Out Dir"))},
    {"FormatIsLowerCasedAsciiOnly", {"-f", "HTML\xC3\x89"}, options(format("html\xC3\x89"))},
    // A switch after a value switch is that switch, and the value switch is left without a value.
    {"SwitchAfterInputIsNoInput", {"-c", "-i", "-h"}, options(console, help)},
    {"SwitchAfterOutputLeavesItEmpty", {"-o", "-q"}, options(output(""), quiet)},
    {"OutputLastGivesEmptyValue", {"-c", "-o"}, options(console, output(""))},
    {"FormatLastGivesEmptyValue", {"-f"}, options(format(""))},
    {"LastOccurrenceWins", {"-o", "a", "-o", "b", "-f", "xml", "-f", "text"}, options(output("b"), format("text"))},
    {"RepeatedInputsAddUp", {"-i", "a", "-i", "b"}, options(input("a"), input("b"))},
    {"InputTakesEveryNameUpToTheNextSwitch", {"-i", "a.dbf", "b.dbf", "/data/c.db", "-o", "out", "d"},
     options(input("a.dbf"), input("b.dbf"), input("/data/c.db"), output("out"), input("d"))},
    {"ANameWithoutASwitchIsAnInput", {"-c", "-k", "archive", "-r"}, options(console, check, input("archive"), recursive)},
    {"AnUnknownSwitchIsKept", {"-i", "a.dbf", "-x", "b.dbf"}, options(input("a.dbf"), stray("-x"), input("b.dbf"))},
    {"ValueThatIsAValueSwitch", {"-i", "-o", "z"}, options(output("z"))},
    {"RecursiveForms", {"-r", "--recursive", "/R"}, options(recursive)},
    {"FormatWithEqualsIsNoSwitch", {"--format=csv"}, options(stray("--format=csv"))},
    {"JobsForms", {"-j", "4", "--jobs", "0"}, options(jobs(0))},
    {"JobsShortSlashForm", {"/J", "16"}, options(jobs(16))},
    {"JobsUpToTheLimit", {"-j", "256"}, options(jobs(256))},
    {"JobsOverTheLimit", {"-j", "257"}, options(jobs(kInvalidJobs))},
    {"JobsNotANumber", {"--jobs", "two"}, options(jobs(kInvalidJobs))},
    {"JobsNegative", {"-j", "-1"}, options(jobs(kInvalidJobs))},
    {"JobsWithoutValue", {"-c", "-j"}, options(console, jobs(kInvalidJobs))},
    {"UnknownSwitchesKeptAndOtherWordsInputs", {"-x", "--c", "---console", "-consolex", "c", "/", "-", "--?"},
     options(stray("-x"), stray("--c"), stray("---console"), stray("-consolex"), input("c"), input("/"), input("-"),
             stray("--?"))},
};

INSTANTIATE_TEST_SUITE_P(Arguments, ParseRunOptionsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParseRunOptionsArgv, ArgumentZeroIsNeverASwitch) {
    const char* argv[] = {"-c", "-v"};
    const RunOptions parsed = parseRunOptions(2, argv);
    EXPECT_FALSE(parsed.consoleMode);
    EXPECT_TRUE(parsed.showVersion);
}

}  // namespace
}  // namespace korvane::test
