#include <gtest/gtest.h>

#include <fstream>

#include "common/exception.h"
#include "dbase/dbf_paged_file.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

TEST(PagedFile, MissingFileFailsWithItsFullName) {
    TempDir dir;
    PagedFile file;
    file.setFileName(dir.file("none.dbf"));
    try {
        file.open();
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), ("Open: file not found: \"" + dir.file("none.dbf") + "\".").c_str());
        EXPECT_STREQ(e.className(), "Exception");
    }
    EXPECT_FALSE(file.active());
}

TEST(PagedFile, HeaderLongerThanFileReadsAsFileBytesThenZeros) {
    TempDir dir;
    writeFile(dir.file("t"), "abc");
    PagedFile file;
    file.setFileName(dir.file("t"));
    file.open();
    file.setHeaderLength(32);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.header()), 3), "abc");
    for (int i = 3; i < 32; ++i) EXPECT_EQ(file.header()[i], 0) << i;
}

struct CountCase {
    std::int64_t fileLength, headerLength, pageLength;
    bool pagesAfterHeader;
    std::int64_t expected;
};

class PagedFileCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(PagedFileCount, CountsWholePagesNeverNegative) {
    const CountCase c = GetParam();
    TempDir dir;
    writeFile(dir.file("t"), std::string(static_cast<std::size_t>(c.fileLength), 'x'));
    PagedFile file;
    file.setFileName(dir.file("t"));
    file.setPagesAfterHeader(c.pagesAfterHeader);
    file.open();
    file.setHeaderLength(c.headerLength);
    file.setRecordLength(c.pageLength);
    EXPECT_EQ(file.countRecords(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PagedFileCount,
                         ::testing::Values(CountCase{0, 32, 10, true, 0},           // empty file
                                           CountCase{65 + 30 + 1, 65, 10, true, 3},  // trailing EOF byte
                                           CountCase{40, 65, 10, true, 0},          // shorter than header
                                           CountCase{100, 65, 0, true, 0},          // no page length
                                           CountCase{2048, 512, 512, false, 4}));   // memo-style pages

TEST(PagedFile, PageStartsWithAndWithoutPagesAfterHeader) {
    PagedFile table;
    table.setHeaderLength(65);
    table.setRecordLength(10);
    EXPECT_EQ(table.pageStart(0), 0);
    EXPECT_EQ(table.pageStart(1), 65);
    EXPECT_EQ(table.pageStart(3), 85);

    PagedFile memo;
    memo.setPagesAfterHeader(false);
    memo.setRecordLength(512);
    EXPECT_EQ(memo.pageStart(3), 1536);
}

TEST(PagedFile, GrowingFileIsSeenByTheNextCountAndPresenceTest) {
    TempDir dir;
    const std::string path = dir.file("t");
    writeFile(path, std::string(10 + 2 * 5, 'x'));
    PagedFile file;
    file.setFileName(path);
    file.open();
    file.setHeaderLength(10);
    file.setRecordLength(5);
    EXPECT_EQ(file.countRecords(), 2);
    EXPECT_FALSE(file.recordPresent(3));
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << "yyyyy";
    }
    EXPECT_TRUE(file.recordPresent(3));
    EXPECT_EQ(file.countRecords(), 3);
    EXPECT_FALSE(file.recordPresent(-1));
}

TEST(PagedFile, ReadsPagesAndRangesShortAtTheEnd) {
    TempDir dir;
    writeFile(dir.file("t"), "HHHHaaaabbbbcc");
    PagedFile file;
    file.setFileName(dir.file("t"));
    file.open();
    file.setHeaderLength(4);
    file.setRecordLength(4);
    std::uint8_t buffer[4] = {};
    EXPECT_EQ(file.readPage(2, buffer), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "bbbb");
    EXPECT_EQ(file.readPage(3, buffer), 2);
    EXPECT_EQ(file.readPage(4, buffer), 0);
    EXPECT_EQ(file.readRange(buffer, 4, 100), 0);
}

}  // namespace
}  // namespace korvane::test
