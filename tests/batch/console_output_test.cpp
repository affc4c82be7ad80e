#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "batch/console_driver.h"
#include "common/error_sink.h"
#include "support/files.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

// An output that takes a given number of characters, then fails like a full disk.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::size_t room) : room_(room) {}
    std::string taken;

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        if (taken.size() >= room_) return traits_type::eof();
        taken.push_back(traits_type::to_char_type(c));
        return c;
    }

private:
    std::size_t room_;
};

class RecordingSink : public ErrorSink {
public:
    void report(const ExceptionSender& sender, std::string_view message) noexcept override {
        entries.push_back(sender.className + "\t(" + sender.name + ") " + std::string(message));
    }
    std::vector<std::string> entries;
};

class InstalledSink {
public:
    explicit InstalledSink(ErrorSink& sink) : previous_(ErrorSink::install(&sink)) {}
    ~InstalledSink() { ErrorSink::install(previous_); }

private:
    ErrorSink* previous_;
};

// A driver over an output with room for five characters, reporting to a sink of the test's own.
class ConsoleOutput : public ::testing::Test {
protected:
    FailingBuffer buffer_{5};
    std::ostream out_{&buffer_};
    ConsoleDriver driver_{out_, false, false};
    RecordingSink sink_;
    InstalledSink installed_{sink_};
};

TEST_F(ConsoleOutput, TheFirstFailedWriteIsReportedOnceAndNothingIsWrittenAfterIt) {
    driver_.write("abc");
    EXPECT_FALSE(driver_.outputFailed());
    driver_.write("defgh");
    EXPECT_TRUE(driver_.outputFailed());
    out_.clear();  // even a stream that would take text again gets none
    driver_.write("more");
    driver_.writeLineEnd();
    driver_.close();

    EXPECT_EQ(buffer_.taken, "abcde");
    ASSERT_EQ(sink_.entries.size(), 1u);
    EXPECT_EQ(sink_.entries[0].rfind("T_console\t(Output) Writing to the console failed: ", 0), 0u)
        << sink_.entries[0];
}

TEST_F(ConsoleOutput, AnOutputFoundClosedIsReportedOnce) {
    driver_.markOutputFailed(EBADF);
    driver_.markOutputFailed(EBADF);
    driver_.write("text");
    EXPECT_TRUE(buffer_.taken.empty());
    ASSERT_EQ(sink_.entries.size(), 1u);
    EXPECT_NE(sink_.entries[0].find("Bad file descriptor"), std::string::npos) << sink_.entries[0];
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// A console run whose output cannot be written: every table is still converted, the failure
// is logged once, and the run ends with exit code 2.
struct BrokenConsole {
    const char* title;
    std::string redirect;  // how the shell starts the program; {run} is the program with its arguments
};

class ConsoleThatCannotBeWritten : public ::testing::TestWithParam<BrokenConsole> {};

TEST_P(ConsoleThatCannotBeWritten, ConvertsEveryTableLogsOnceAndExitsTwo) {
    TempDir home, input, output;
    const std::vector<std::string> tables = {"cars.DBF", "cars.DBT", "dbase_8b.dbf", "dbase_8b.dbt", "cp1251.dbf",
                                             "dbase_31.dbf"};
    for (const std::string& table : tables) copyTestData("dbase/" + table, input.file(table));
    const std::string run = quoted(programPath()) + " -c -e -i " + quoted(input.path()) + " -o " +
                            quoted(output.path()) + " -f text </dev/null";
    std::string command = GetParam().redirect;
    command.replace(command.find("{run}"), 5, run);
    const CommandResult result = runCommand("KORVANE_HOME=" + quoted(home.path()) + " " + command);

    EXPECT_EQ(result.exitCode, 2) << result.output;
    for (const char* name : {"cars.txt", "dbase_8b.txt", "cp1251.txt", "dbase_31.txt"})
        EXPECT_TRUE(fs::is_regular_file(output.file(name))) << name;
    std::string log;
    for (const auto& entry : fs::directory_iterator(home.path()))
        if (entry.path().extension() == ".log") log += readFile(entry.path().string());
    std::size_t failures = 0;
    for (std::size_t at = log.find("Writing to the console failed"); at != std::string::npos;
         at = log.find("Writing to the console failed", at + 1))
        ++failures;
    EXPECT_EQ(failures, 1u) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleThatCannotBeWritten,
    ::testing::Values(BrokenConsole{"FullDisk", "{run} >/dev/full"}, BrokenConsole{"ClosedOutput", "{run} >&-"},
                      // A pipe whose reader is gone before the first write, as after head has
                      // read its lines: every write fails with a broken pipe.
                      BrokenConsole{"PipeWithoutReader",
                                    "python3 -c 'import os,subprocess,sys; r,w=os.pipe(); os.close(r); "
                                    "sys.exit(subprocess.run(sys.argv[1], shell=True, stdout=w).returncode)' "
                                    "\"{run}\""}),
    [](const ::testing::TestParamInfo<BrokenConsole>& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace korvane::test
