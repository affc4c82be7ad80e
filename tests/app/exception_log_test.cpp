#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

#include "app/exception_log.h"
#include "app/process_context.h"
#include "common/system_formats.h"
#include "support/files.h"
#include "support/scoped_process_context.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

std::time_t localNoon(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

struct LogNameCase {
    const char* configured;
    const char* expected;  // relative to the settings folder
};

class ExceptionLogName : public ::testing::TestWithParam<LogNameCase> {};

TEST_P(ExceptionLogName, FollowsTheFirstDotSplit) {
    EXPECT_EQ(exceptionLogPath("/cfg", GetParam().configured, localNoon(2010, 1, 10)),
              std::string("/cfg/") + GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Names, ExceptionLogName,
                         ::testing::Values(LogNameCase{"zrExcept_PDX.log", "zrExcept_PDX_2010_01_10.log"},
                                           LogNameCase{"a.b.log", "a_2010_01_10.b.log"},
                                           LogNameCase{"logs/exc.log", "logs/exc_2010_01_10.log"},
                                           LogNameCase{"logs\\exc.log", "logs/exc_2010_01_10.log"},
                                           LogNameCase{"nodot", "nodot_2010_01_10"},
                                           LogNameCase{"", "zrExcept_PDX_2010_01_10.log"}));

TEST(ExceptionLogLayout, HeaderAndLineAsTheLogShowsThem) {
    SystemFormats formats;
    formats.dateSeparator = '/';
    formats.timeSeparator = ':';
    const SystemFormats saved = SystemFormats::current();
    SystemFormats::setCurrent(formats);

    std::tm t{};
    t.tm_year = 2010 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 10;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_isdst = -1;
    const std::time_t when = std::mktime(&t);
    const std::string rule(40, '-');
    EXPECT_EQ(exceptionLogHeader(when), rule + "\r\nHalvery Application Exception Log\r\n\r\n"
                                               "Created Sun 10 January 2010 09:05\r\n" + rule + "\r\n\r\n");
    EXPECT_EQ(exceptionLogLine(when, ExceptionSender::of("TTabrix", "reader"), "Bad BCD value"),
              "10/01/2010 09:05\tTTabrix\t(reader) Bad BCD value\r\n");
    EXPECT_EQ(exceptionLogLine(when, ExceptionSender::none(), "m"), "10/01/2010 09:05\t\t() m\r\n");
    EXPECT_EQ(exceptionLogLine(when, ExceptionSender::unknown(), "m"), "10/01/2010 09:05\tN/A\t(N/A) m\r\n");
    EXPECT_EQ(exceptionLogLine(when, ExceptionSender::none(), "two\r\nlines"), "10/01/2010 09:05\t\t() two  lines\r\n");
    SystemFormats::setCurrent(saved);
}

std::vector<std::string> logLines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(readFile(path));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(HandleException, CreatesTheDayLogWithOneHeaderThenAppendsLines) {
    TempDir home;
    ScopedProcessContext scoped(home.path());
    ProcessContext& g = processContext();
    ASSERT_EQ(&g, &scoped.get());
    EXPECT_EQ(g.iniFile, home.file("zrPDX.ini"));
    EXPECT_FALSE(std::filesystem::exists(g.exceptionLog));  // nothing before the first entry

    g.report(ExceptionSender::none(), std::runtime_error("first"));
    g.report(ExceptionSender::of("TDbf", "dbf"), std::string_view("second"));
    const std::vector<std::string> lines = logLines(g.exceptionLog);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[1], "Halvery Application Exception Log\r");
    EXPECT_NE(lines[6].find("\t\t() first\r"), std::string::npos);
    EXPECT_NE(lines[7].find("\tTDbf\t(dbf) second\r"), std::string::npos);
}

TEST(HandleException, ConfiguredSubdirectoryIsCreatedOnFirstUse) {
    TempDir home;
    writeFile(home.file("zrPDX.ini"), "[general]\r\nexceptionfile = logs/exc.log\r\n");
    ScopedProcessContext scoped(home.path(), localNoon(2010, 1, 10));
    EXPECT_EQ(scoped.get().exceptionLog, home.file("logs/exc_2010_01_10.log"));
    EXPECT_FALSE(std::filesystem::exists(home.file("logs")));
    scoped.get().report(ExceptionSender::none(), std::string_view("x"));
    EXPECT_EQ(logLines(scoped.get().exceptionLog).size(), 7u);
}

TEST(HandleException, LogsWhateverIsBeingHandledAndNeverThrows) {
    TempDir home;
    ScopedProcessContext scoped(home.path());
    try {
        throw 42;
    } catch (...) {
        scoped.get().reportCurrent(ExceptionSender::none());
    }
    scoped.get().reportCurrent(ExceptionSender::none());  // nothing being handled
    const std::vector<std::string> lines = logLines(scoped.get().exceptionLog);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_NE(lines[6].find("() Unknown exception"), std::string::npos);

    // A log that cannot be created loses the entry quietly.
    writeFile(home.file("blocker"), "a file where a folder would have to be");
    ProcessContext blocked(ProcessLocation{home.path(), home.file("blocker"), std::time(nullptr)});
    EXPECT_NO_THROW(blocked.report(ExceptionSender::none(), std::string_view("lost")));
}

TEST(HandleException, ConcurrentCallsWriteWholeLines) {
    TempDir home;
    ScopedProcessContext scoped(home.path());
    constexpr int kThreads = 8;
    constexpr int kPerThread = 200;
    const std::string payload(300, 'x');
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < kPerThread; ++i)
                    processContext().report(ExceptionSender::of("T" + std::to_string(t), std::to_string(i)),
                                              std::string_view(payload));
            });
    }
    const std::vector<std::string> lines = logLines(scoped.get().exceptionLog);
    ASSERT_EQ(lines.size(), 6u + kThreads * kPerThread);
    std::set<std::string> seen;
    for (std::size_t i = 6; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const std::size_t close = line.find(") ", tab);
        ASSERT_NE(close, std::string::npos) << line;
        EXPECT_EQ(line.substr(close + 2), payload + "\r");
        seen.insert(line.substr(tab, close - tab));
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kPerThread));
}

TEST(Globals, SettingsFolderFollowsKorvaneHome) {
    TempDir home;
    const char* saved = std::getenv("KORVANE_HOME");
    const std::string savedValue = saved ? saved : "";
    setenv("KORVANE_HOME", (home.path() + "/").c_str(), 1);
    const ProcessLocation location = ProcessLocation::fromEnvironment();
    if (saved) setenv("KORVANE_HOME", savedValue.c_str(), 1); else unsetenv("KORVANE_HOME");

    EXPECT_EQ(location.settingsDir, home.path());
    EXPECT_EQ(location.appDir, std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
    const ProcessContext g(location);
    EXPECT_EQ(g.version, KORVANE_VERSION);
}

}  // namespace
}  // namespace korvane::test
