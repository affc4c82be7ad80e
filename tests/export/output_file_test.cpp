#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "export/export_test_support.h"
#include "export/output_file.h"

namespace korvane::test {
namespace {

// Bytes that differ from piece to piece, so a piece out of place shows.
std::string pieceOf(std::size_t size, std::uint32_t& seed) {
    std::string piece(size, '\0');
    for (char& c : piece) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>('a' + (seed >> 16) % 26);
    }
    return piece;
}

// Pieces of every size from a byte to more than a buffer, over several buffers, so most of
// the file is written while later pieces are still being added; short pieces of each size a
// copy of a few bytes treats its own way.
std::string writeManyPieces(OutputFile& out) {
    const std::size_t sizes[] = {1, 7, 4096, 300000, 1 << 20, 3, (1 << 20) + (1 << 19), 65536, 999999,
                                 0, 2, 4, 5, 8, 9, 15, 16, 17, 31, 33};
    std::uint32_t seed = 1;
    std::string expected;
    for (int round = 0; round < 3; ++round) {
        for (const std::size_t size : sizes) {
            const std::string piece = pieceOf(size, seed);
            out.write(piece);
            expected += piece;
        }
        out.put('!');
        out.putDecimal(std::int64_t{-1234567890123});
        out.put(std::size_t{70000}, '-');
        expected += "!-1234567890123" + std::string(70000, '-');
    }
    return expected;
}

TEST(OutputFile, PiecesLandInOrderAndOverwritesReachWrittenAndBufferedBytes) {
    TempDir dir;
    const std::string target = dir.file("t.bin");
    OutputFile out(target);
    std::string expected = writeManyPieces(out);
    ASSERT_EQ(out.position(), expected.size());
    ASSERT_GT(expected.size(), std::size_t{8} << 20);
    // One far back in the file, one in the buffer, one longer than the buffer that ends in it.
    std::uint32_t seed = 7;
    const std::string longer = pieceOf((2 << 20) + 12345, seed);
    const struct {
        std::uint64_t offset;
        std::string bytes;
    } overwrites[] = {{5, "OVERWRITTEN"}, {expected.size() - 10, "LAST BYTES"}, {expected.size() - longer.size() - 1, longer}};
    for (const auto& o : overwrites) {
        out.overwrite(o.offset, o.bytes);
        expected.replace(o.offset, o.bytes.size(), o.bytes);
    }
    out.close();
    EXPECT_TRUE(readFile(target) == expected);
}

TEST(OutputFile, ASpoolFileGivesBackWhatWasWrittenToIt) {
    TempDir dir;
    SpoolFile spool(dir.path());
    const std::string expected = writeManyPieces(spool);
    EXPECT_TRUE(spool.read(3000000, 12345) == expected.substr(3000000, 12345));
    const std::string target = dir.file("copy.bin");
    OutputFile copy(target);
    spool.copyTo(copy, 17, expected.size() - 17);
    copy.close();
    EXPECT_TRUE(readFile(target) == expected.substr(17));
}

TEST(OutputFile, AFileDroppedWithoutClosingLeavesNothing) {
    TempDir dir;
    {
        OutputFile out(dir.file("t.bin"));
        writeManyPieces(out);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace korvane::test
