// The exception log under load: two processes (a window and a batch run started the same
// day share the day's log), each with several threads, log thousands of entries at once,
// some long, some with line breaks inside their messages. The log ends up with one header
// and exactly one whole line per entry, each line carrying its message intact; and when
// processes log their first entries at the same moment, the header still comes first.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "app/exception_log.h"
#include "app/process_context.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

constexpr int kProcesses = 2;
constexpr int kThreads = 6;
constexpr int kEntriesPerThread = 1500;

// Entry n of a thread: a name that identifies it, padded to a length that varies from a few
// bytes to beyond a pipe buffer's size, with a line break in every seventh.
std::string messageOf(int process, int thread, int n) {
    std::string message = "p" + std::to_string(process) + "-t" + std::to_string(thread) + "-n" + std::to_string(n);
    message += std::string(static_cast<std::size_t>((n * 7919) % (n % 50 == 0 ? 70000 : 600)), 'x');
    if (n % 7 == 0) message += "\r\nafter a break";
    return message;
}

// The message as a log line must show it: line breaks become blanks.
std::string asLogged(std::string message) {
    for (char& c : message) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return message;
}

void logFromThreads(ProcessContext& globals, int process) {
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&globals, process, t] {
            for (int n = 0; n < kEntriesPerThread; ++n) {
                globals.report(ExceptionSender::of("TDBThread", "worker" + std::to_string(t)),
                                        std::runtime_error(messageOf(process, t, n)));
            }
        });
    }
}

TEST(ExceptionLogUnderLoad, ProcessesAndThreadsLeaveOneHeaderAndOnlyWholeLines) {
    const TempDir settings;
    const std::time_t start = std::time(nullptr);
    std::vector<pid_t> children;
    for (int p = 1; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ProcessContext own(ProcessLocation{settings.path(), settings.path(), start});
            logFromThreads(own, p);
            std::_Exit(0);
        }
        children.push_back(pid);
    }
    ProcessContext own(ProcessLocation{settings.path(), settings.path(), start});
    logFromThreads(own, 0);
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    std::istringstream log(readFile(own.exceptionLog));
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 6u + kProcesses * kThreads * kEntriesPerThread);
    // The header's place is the next test's subject; here it is taken out wherever it is.
    const auto header = std::find(lines.begin(), lines.end(), "Halvery Application Exception Log\r");
    ASSERT_NE(header, lines.end());
    ASSERT_GE(header - lines.begin(), 1);
    ASSERT_LE(lines.end() - header, static_cast<std::ptrdiff_t>(lines.size()) - 1);
    lines.erase(header - 1, header + 5);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Halvery Application Exception Log\r"), 0);
    lines.insert(lines.begin(), 6, std::string());

    // The time, the sender, then the message up to the CR: checked by hand, since messages
    // run to tens of kilobytes.
    static const std::regex head(R"(\d\d.\d\d.\d{4} \d\d.\d\d\tTDBThread\t\(worker(\d+)\) p(\d+)-t(\d+)-n(\d+))");
    std::map<std::tuple<int, int, int>, int> seen;
    for (std::size_t i = 6; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::size_t messageStart = line.find(") ") + 2;
        const std::string start = line.substr(0, line.find_first_not_of("0123456789", line.find("-n", messageStart) + 2));
        std::smatch m;
        ASSERT_TRUE(std::regex_match(start, m, head)) << "line " << i << ": " << line.substr(0, 200);
        const int process = std::stoi(m[2]), thread = std::stoi(m[3]), n = std::stoi(m[4]);
        EXPECT_EQ(std::stoi(m[1]), thread);
        ASSERT_EQ(line.back(), '\r') << "line " << i;
        EXPECT_TRUE(line.compare(messageStart, line.size() - 1 - messageStart, asLogged(messageOf(process, thread, n))) == 0)
            << "line " << i << ": " << line.substr(0, 200);
        ++seen[{process, thread, n}];
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kProcesses * kThreads * kEntriesPerThread));
    for (const auto& [key, count] : seen) EXPECT_EQ(count, 1);
}

// Several processes wait at a common start and log one entry each into a log that does not
// exist yet, many times over: in every round the log begins with its header.
TEST(ExceptionLogUnderLoad, ProcessesLoggingTheFirstEntriesAtOnceFindTheHeaderFirst) {
    constexpr int kRounds = 200;
    constexpr int kRacers = 6;
    int headerNotFirst = 0;
    for (int round = 0; round < kRounds; ++round) {
        const TempDir settings;
        const std::time_t start = std::time(nullptr);
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        std::vector<pid_t> racers;
        for (int r = 0; r < kRacers; ++r) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::close(gate[1]);
                char go;
                (void)!::read(gate[0], &go, 1);  // returns when the parent closes its end
                ProcessContext own(ProcessLocation{settings.path(), settings.path(), start});
                own.report(ExceptionSender::of("TDBFThread", "racer"), std::string_view("first entry"));
                std::_Exit(0);
            }
            racers.push_back(pid);
        }
        ::close(gate[0]);
        ::close(gate[1]);
        for (pid_t pid : racers) ::waitpid(pid, nullptr, 0);
        const std::string log =
            readFile(exceptionLogPath(settings.path(), "zrExcept_PDX.log", start));
        ASSERT_EQ(std::count(log.begin(), log.end(), '\n'), 6 + kRacers) << log;
        headerNotFirst += log.rfind(std::string(40, '-') + "\r\nHalvery Application Exception Log\r\n", 0) != 0;
    }
    EXPECT_EQ(headerNotFirst, 0) << "rounds of " << kRounds << " whose log began with an entry";
}

}  // namespace
}  // namespace korvane::test
