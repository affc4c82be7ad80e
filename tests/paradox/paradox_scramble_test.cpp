#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "paradox/paradox_table.h"
#include "support/files.h"
#include "support/pxlib_writer.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

std::string chosenRecords(std::size_t bytes) {
    std::string records(bytes, '\0');
    std::uint32_t state = 12345;
    for (char& byte : records) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return records;
}

std::vector<std::string> pagesOf(ParadoxTable& table) {
    std::vector<std::string> pages;
    const std::size_t recordSize = table.recordSize();
    for (std::int32_t page = 0; page < table.pageCount(); ++page) {
        table.setPageIndex(page);
        std::string records;
        for (std::int32_t r = 0; r < table.recordCount(); ++r)
            records.append(reinterpret_cast<const char*>(table.recordData(r)), recordSize);
        pages.push_back(records);
    }
    return pages;
}

struct ScrambleCase {
    const char* password;
    int recordSize;  // pxlib picks the page size from it: 3 KiB for 100 bytes, 16 KiB for 250
    int records;
    std::size_t minPages;
};

// Tables that pxlib, an independent writer, protects with a password read back exactly like
// the same records written plain: every password, page size, page and unit of a page.
TEST(ParadoxScrambledPages, ReadLikeThePlainTableForEveryPassword) {
    const ScrambleCase cases[] = {
        {"secret", 100, 30 * 260, 257},  // page numbers past 255
        {"a", 250, 64 * 5, 5},
        {"a much longer password than most people use", 250, 64 * 5, 5},
        {"Korvane 2026", 60, 34 * 8, 8},
    };
    for (const ScrambleCase& c : cases) {
        SCOPED_TRACE(c.password);
        TempDir dir;
        const std::string records = chosenRecords(static_cast<std::size_t>(c.records) * c.recordSize);
        if (!writeWithPxlib(dir.file("plain.db"), "", c.recordSize, records)) GTEST_SKIP() << "pxlib is not installed";
        ASSERT_TRUE(writeWithPxlib(dir.file("protected.db"), c.password, c.recordSize, records));
        const std::string plainStored = readFile(dir.file("plain.db"));
        const std::string stored = readFile(dir.file("protected.db"));
        ASSERT_EQ(stored.size(), plainStored.size());
        EXPECT_NE(stored.substr(plainStored.size() / 2), plainStored.substr(plainStored.size() / 2));

        ParadoxTable plainTable(dir.file("plain.db"));
        ParadoxTable table(dir.file("protected.db"));
        EXPECT_FALSE(plainTable.pagesUnscrambled());
        EXPECT_TRUE(table.pagesUnscrambled());
        const std::vector<std::string> plainPages = pagesOf(plainTable);
        const std::vector<std::string> pages = pagesOf(table);
        ASSERT_GE(plainPages.size(), c.minPages);
        ASSERT_EQ(pages.size(), plainPages.size());
        for (std::size_t page = 0; page < pages.size(); ++page) ASSERT_EQ(pages[page], plainPages[page]) << "page " << page;
    }
}

// A read that starts or ends inside a unit must give the same bytes as whole-page reads.
TEST(ParadoxScrambledPages, ReadsAtAnyOffsetGiveTheUnscrambledBytes) {
    TempDir dir;
    const std::string records = chosenRecords(30 * 4 * 100);
    if (!writeWithPxlib(dir.file("plain.db"), "", 100, records)) GTEST_SKIP() << "pxlib is not installed";
    ASSERT_TRUE(writeWithPxlib(dir.file("protected.db"), "secret", 100, records));
    ParadoxTable plain(dir.file("plain.db"));
    ParadoxTable protectedTable(dir.file("protected.db"));
    ASSERT_TRUE(protectedTable.pagesUnscrambled());
    const std::int64_t size = plain.dbStream().size();
    for (const auto& [offset, count] : std::vector<std::pair<std::int64_t, std::int64_t>>{
             {2000, 100}, {2047, 2}, {2048, 1}, {2300, 513}, {4000, 4000}, {size - 10, 50}}) {
        std::string expected(static_cast<std::size_t>(count), '\0');
        std::string got(static_cast<std::size_t>(count), '\0');
        plain.dbSeek(offset, SeekOrigin::Beginning);
        protectedTable.dbSeek(offset, SeekOrigin::Beginning);
        const std::int64_t expectedCount = plain.dbStream().read(expected.data(), count);
        const std::int64_t gotCount = protectedTable.dbStream().read(got.data(), count);
        ASSERT_EQ(gotCount, expectedCount) << offset;
        expected.resize(static_cast<std::size_t>(expectedCount));
        got.resize(static_cast<std::size_t>(gotCount));
        EXPECT_EQ(got, expected) << "offset " << offset << ", " << count << " bytes";
        EXPECT_EQ(protectedTable.dbStream().position(), offset + gotCount);
    }
}

}  // namespace
}  // namespace korvane::test
