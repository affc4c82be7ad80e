#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

#include "export/rows_in_turns.h"

namespace korvane::test {
namespace {

// Each row as its number and the side that formatted it.
std::string formatted(RowsInTurns& turns, std::size_t rows, std::size_t blockRows, std::thread::id (&threads)[2]) {
    std::string out;
    turns.format(
        rows, blockRows,
        [&](int side, std::size_t begin, std::size_t end, std::string& block) {
            threads[side] = std::this_thread::get_id();
            for (std::size_t row = begin; row < end; ++row)
                block += std::to_string(row) + (side == 0 ? "a " : "b ");
        },
        [&](std::string_view bytes) { out += bytes; });
    return out;
}

// One object for every case: the second thread and the buffers are kept from run to run.
TEST(RowsInTurns, BlocksAlternateBetweenTwoThreadsAndArriveInOrder) {
    RowsInTurns turns;
    const struct {
        std::size_t rows;
        std::size_t blockRows;
        std::string expected;
    } cases[] = {
        {0, 3, ""},
        {2, 3, "0a 1a "},
        {7, 3, "0a 1a 2a 3b 4b 5b 6a "},
        {9, 2, "0a 1a 2b 3b 4a 5a 6b 7b 8a "},
        {4, 0, "0a 1b 2a 3b "},
    };
    for (const auto& c : cases) {
        std::thread::id threads[2];
        EXPECT_EQ(formatted(turns, c.rows, c.blockRows, threads), c.expected) << c.rows << " rows";
        if (c.expected.find('b') != std::string::npos) {
            EXPECT_EQ(threads[0], std::this_thread::get_id());
            EXPECT_NE(threads[1], std::this_thread::get_id());
        }
    }
}

// After a failed run, the next run gives every block.
TEST(RowsInTurns, AnErrorOfEitherSideOrOfTheSinkStopsBothAndIsRaised) {
    RowsInTurns turns;
    const struct {
        const char* failing;
        int side;  // the side that fails at row 40, or -1: the sink fails at its third block
    } cases[] = {{"calling side", 0}, {"second side", 1}, {"sink", -1}};
    for (const auto& c : cases) {
        std::atomic<std::size_t> formattedRows{0};
        std::size_t sunk = 0;
        try {
            turns.format(
                1000, 10,
                [&](int side, std::size_t begin, std::size_t end, std::string& block) {
                    for (std::size_t row = begin; row < end; ++row) {
                        if (side == c.side && row == 40 + static_cast<std::size_t>(side) * 10)
                            throw std::runtime_error(c.failing);
                        block += 'x';
                        ++formattedRows;
                    }
                },
                [&](std::string_view) {
                    if (c.side < 0 && ++sunk == 3) throw std::runtime_error(c.failing);
                });
            ADD_FAILURE() << c.failing << ": nothing raised";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.failing);
        }
        // Neither thread went on to the end once the other had failed.
        EXPECT_LT(formattedRows.load(), 200u) << c.failing;
        std::thread::id threads[2];
        EXPECT_EQ(formatted(turns, 7, 3, threads), "0a 1a 2a 3b 4b 5b 6a ") << c.failing;
    }
}

}  // namespace
}  // namespace korvane::test
