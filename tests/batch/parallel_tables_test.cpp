#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "batch/console_writer.h"
#include "batch/parallel_tables.h"

namespace korvane::test {
namespace {


std::vector<std::vector<std::size_t>> eachAlone(std::size_t count) {
    std::vector<std::vector<std::size_t>> groups(count);
    for (std::size_t i = 0; i < count; ++i) groups[i] = {i};
    return groups;
}

// Later tables finish first, so the order can only come from the printing.
void slowFirst(ConsoleWriter& console, std::size_t index) {
    const std::string table = "t" + std::to_string(index);
    const int number = static_cast<int>(index);
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * (10 - number)));
    console.msg(table + " begins", "info", true);
    console.msg(table + " ends", "complete", true);
}

TEST(ParallelTables, EachTablesLinesComeTogetherInInputOrder) {
    std::ostringstream out;
    ConsoleDriver driver(out, false, false);
    ConsoleWriter console(false, driver);
    runTablesInParallel(console, 10, eachAlone(10), 4, slowFirst);
    std::string expected;
    for (int i = 0; i < 10; ++i) expected += "t" + std::to_string(i) + " begins\nt" + std::to_string(i) + " ends\n";
    EXPECT_EQ(out.str(), expected);
}

TEST(ParallelTables, ColoursOfCaughtLinesReachTheTerminal) {
    std::ostringstream out;
    ConsoleDriver driver(out, true, true);
    driver.open();
    ConsoleWriter console(false, driver);
    runTablesInParallel(console, 1, {{0}}, 2, [](ConsoleWriter& tableConsole, std::size_t) { slowFirst(tableConsole, 9); });
    console.msg("after", "info", true);
    driver.close();
    // info is cyan (3), complete bright blue (9); the line after the caught text sets its
    // colour again although it is the same as the last one the driver chose itself.
    EXPECT_EQ(out.str(), "\x1b[36mt9 begins\n\x1b[94mt9 ends\n\x1b[36mafter\n\x1b[0m");
}

TEST(ParallelTables, TablesOfOneGroupRunOneAfterAnother) {
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    std::vector<int> finished;
    std::mutex mutex;
    std::ostringstream out;
    ConsoleDriver driver(out, false, false);
    ConsoleWriter console(false, driver);
    // All even tables in one group, all odd ones in another.
    runTablesInParallel(console, 6, {{0, 2, 4}, {1, 3, 5}}, 2, [&](ConsoleWriter&, std::size_t table) {
        const int number = static_cast<int>(table);
        if (number % 2 == 0 && running++ > 0) overlapped = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (number % 2 == 0) --running;
        const std::lock_guard lock(mutex);
        finished.push_back(number);
    });
    EXPECT_FALSE(overlapped);
    std::vector<int> evens;
    for (int n : finished)
        if (n % 2 == 0) evens.push_back(n);
    EXPECT_EQ(evens, (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(finished.size(), 6u);
}

TEST(ParallelTables, AnEscapingErrorEndsTheRunAfterTheTablesBeforeIt) {
    std::ostringstream out;
    ConsoleDriver driver(out, false, false);
    ConsoleWriter console(false, driver);
    std::atomic<int> started{0};
    const auto job = [&](ConsoleWriter& tableConsole, std::size_t table) {
        ++started;
        tableConsole.msg("t" + std::to_string(table), "info", true);
        if (table == 3) throw std::runtime_error("disk gone");
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    EXPECT_THROW(runTablesInParallel(console, 40, eachAlone(40), 2, job), std::runtime_error);
    EXPECT_EQ(out.str(), "t0\nt1\nt2\nt3\n");
    EXPECT_LT(started.load(), 40) << "no new table starts after the failure";
}

TEST(ParallelTables, GroupByKeyKeepsFirstAppearanceOrder) {
    EXPECT_EQ(groupByKey({"b", "a", "b", "c", "a"}),
              (std::vector<std::vector<std::size_t>>{{0, 2}, {1, 4}, {3}}));
    EXPECT_TRUE(groupByKey({}).empty());
}

}  // namespace
}  // namespace korvane::test
