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
    TPagedFile file;
    file.SetFileName(dir.file("none.dbf"));
    try {
        file.Open();
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), ("Open: file not found: \"" + dir.file("none.dbf") + "\".").c_str());
        EXPECT_STREQ(e.className(), "Exception");
    }
    EXPECT_FALSE(file.Active());
}

TEST(PagedFile, HeaderLongerThanFileReadsAsFileBytesThenZeros) {
    TempDir dir;
    writeFile(dir.file("t"), "abc");
    TPagedFile file;
    file.SetFileName(dir.file("t"));
    file.Open();
    file.SetHeaderLength(32);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.Header()), 3), "abc");
    for (int i = 3; i < 32; ++i) EXPECT_EQ(file.Header()[i], 0) << i;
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
    TPagedFile file;
    file.SetFileName(dir.file("t"));
    file.SetPagesAfterHeader(c.pagesAfterHeader);
    file.Open();
    file.SetHeaderLength(c.headerLength);
    file.SetRecordLength(c.pageLength);
    EXPECT_EQ(file.CountRecords(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PagedFileCount,
                         ::testing::Values(CountCase{0, 32, 10, true, 0},           // empty file
                                           CountCase{65 + 30 + 1, 65, 10, true, 3},  // trailing EOF byte
                                           CountCase{40, 65, 10, true, 0},          // shorter than header
                                           CountCase{100, 65, 0, true, 0},          // no page length
                                           CountCase{2048, 512, 512, false, 4}));   // memo-style pages

TEST(PagedFile, PageStartsWithAndWithoutPagesAfterHeader) {
    TPagedFile table;
    table.SetHeaderLength(65);
    table.SetRecordLength(10);
    EXPECT_EQ(table.PageStart(0), 0);
    EXPECT_EQ(table.PageStart(1), 65);
    EXPECT_EQ(table.PageStart(3), 85);

    TPagedFile memo;
    memo.SetPagesAfterHeader(false);
    memo.SetRecordLength(512);
    EXPECT_EQ(memo.PageStart(3), 1536);
}

TEST(PagedFile, GrowingFileIsSeenByTheNextCountAndPresenceTest) {
    TempDir dir;
    const std::string path = dir.file("t");
    writeFile(path, std::string(10 + 2 * 5, 'x'));
    TPagedFile file;
    file.SetFileName(path);
    file.Open();
    file.SetHeaderLength(10);
    file.SetRecordLength(5);
    EXPECT_EQ(file.CountRecords(), 2);
    EXPECT_FALSE(file.RecordPresent(3));
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << "yyyyy";
    }
    EXPECT_TRUE(file.RecordPresent(3));
    EXPECT_EQ(file.CountRecords(), 3);
    EXPECT_FALSE(file.RecordPresent(-1));
}

TEST(PagedFile, ReadsPagesAndRangesShortAtTheEnd) {
    TempDir dir;
    writeFile(dir.file("t"), "HHHHaaaabbbbcc");
    TPagedFile file;
    file.SetFileName(dir.file("t"));
    file.Open();
    file.SetHeaderLength(4);
    file.SetRecordLength(4);
    std::uint8_t buffer[4] = {};
    EXPECT_EQ(file.ReadPage(2, buffer), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "bbbb");
    EXPECT_EQ(file.ReadPage(3, buffer), 2);
    EXPECT_EQ(file.ReadPage(4, buffer), 0);
    EXPECT_EQ(file.ReadRange(buffer, 4, 100), 0);
}

}  // namespace
}  // namespace korvane::test
