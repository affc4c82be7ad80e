#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "paradox/paradox_table.h"
#include "paradox/paradox_test_support.h"
#include "support/paradox_table_builder.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

// Records of 12 bytes: a 10-character name and a short integer; 2 KiB pages hold 170.
ParadoxTableBuilder namesTable() {
    ParadoxTableBuilder b;
    b.field(kAlpha, 10, "Name").field(kShort, 2, "Number");
    return b;
}

std::vector<Bytes> row(const std::string& name) { return {text(name), hex("80 01")}; }

TEST(TabrixPages, WalkReadsEveryRecordOfEveryPageInFileOrder) {
    TempDir dir;
    ParadoxTableBuilder b = namesTable();
    b.page({row("a0"), row("a1"), row("a2")}).page({}).page({row("c0")});
    ParadoxTable table(b.write(dir.file("walk.db")));
    ASSERT_EQ(table.pageCount(), 3);
    std::vector<std::string> names;
    for (std::int32_t p = 0; p < table.pageCount(); ++p) {
        table.setPageIndex(p);
        EXPECT_EQ(table.pageIndex(), p);
        for (std::int32_t r = 0; r < table.recordCount(); ++r) names.push_back(table.records(r).fields(0).asString());
    }
    table.setPageIndex(-1);
    EXPECT_EQ(names, (std::vector<std::string>{"a0", "a1", "a2", "c0"}));
    EXPECT_EQ(table.pageIndex(), -1);
}

TEST(TabrixPages, LastRecordOffsetGivesTheRecordCount) {
    struct Case {
        std::int16_t lastRecordOffset;
        bool fullPages;
        std::int32_t expected;
    };
    const Case cases[] = {
        {-12, false, 0}, {-1, false, 0},   {0, false, 1},    {24, false, 3},  {29, false, 3},
        // More slots than the page holds: the ones past the page are dropped.
        {32000, false, 170}, {2028, false, 170}, {2016, false, 169},
        {-12, true, 170}, {0, true, 170},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastRecordOffset);
        ParadoxTableBuilder b = namesTable();
        b.rawPage({c.lastRecordOffset, {}});
        ParadoxTable table(b.write(dir.file("count.db")));
        table.setOption(ParadoxTableOption::FullPages, c.fullPages);
        EXPECT_EQ(table.maxRecordsPerPage(), 170);
        table.setPageIndex(0);
        EXPECT_EQ(table.recordCount(), c.expected);
        if (c.expected > 0) {
            // The last slot ends inside the page buffer.
            const std::uint8_t* last = table.recordData(c.expected - 1);
            EXPECT_LE(last + table.recordSize(), table.recordData(0) + table.pageSize() - 6);
            EXPECT_NO_THROW(table.records(c.expected - 1).fields(1).asInteger());
        }
    }
}

TEST(TabrixPages, FileSizeChecks) {
    struct Case {
        const char* what;
        int pages;
        std::size_t trailing;
        std::uint16_t headerSize;  // 0: leave as built
        bool ignoreFileSize;
        std::string expected;  // message, or the page count
    };
    const std::int64_t threePagesPlusOne = 2048 + 3 * 2048 + 1;
    const Case cases[] = {
        {"header only", 0, 0, 0, false, "0"},
        {"three pages", 3, 0, 0, false, "3"},
        {"one byte more", 3, 1, 0, false, "Bad .db file size: " + std::to_string(threePagesPlusOne) + " bytes."},
        {"one byte more, ignored", 3, 1, 0, true, "3"},
        {"shorter than header", 0, 0, 4096, false, "Bad .db file size: 2048 bytes."},
        {"shorter than header, ignored", 0, 0, 4096, true, "-1"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParadoxTableBuilder b = namesTable();
        for (int i = 0; i < c.pages; ++i) b.page({row("x")});
        b.trailingBytes(c.trailing);
        ParadoxTable table(b.write(dir.file("size.db")));
        if (c.headerSize != 0) table.setHeaderSize(c.headerSize);
        table.setOption(ParadoxTableOption::IgnoreFileSize, c.ignoreFileSize);
        std::string got;
        try {
            got = std::to_string(table.pageCount());
        } catch (const ParadoxError& e) {
            got = e.what();
        }
        EXPECT_EQ(got, c.expected);
    }
}

// Two pages of the names table, the second linked from the first, the file cut keep bytes
// into the second; opened to read a cut last page.
struct CutTable {
    CutTable(const TempDir& dir, std::size_t keep, std::uint16_t previousBlock = 1) {
        ParadoxTableBuilder b = namesTable();
        b.page({row("a0"), row("a1")}).page({row("b0"), row("b1"), row("b2")});
        Bytes bytes = b.build();
        const std::size_t secondPage = bytes.size() - b.pageSize();
        bytes[secondPage + 2] = static_cast<std::uint8_t>(previousBlock);
        bytes.resize(secondPage + keep);
        path = dir.file("cut.db");
        writeFile(path, bytes);
    }
    std::vector<std::string> names(ParadoxTable& table) const {
        std::vector<std::string> names;
        for (std::int32_t p = 0; p < table.pageCount(); ++p) {
            table.setPageIndex(p);
            for (std::int32_t r = 0; r < table.recordCount(); ++r) names.push_back(table.records(r).fields(0).asString());
        }
        return names;
    }
    std::string path;
};

// A last page that the end of the file cuts short: read with ReadCutLastPage when the file
// holds its page header, it gives the records that lie whole in the file, and tells what it
// names. Without the option only whole pages count.
TEST(TabrixPages, ACutLastPageGivesTheRecordsThatLieWholeInTheFile) {
    const std::int64_t recordSize = 12;
    const struct {
        const char* what;
        std::size_t keep;  // bytes of the second page left
        std::vector<std::string> names;
        std::int32_t named, whole;
    } cases[] = {
        {"two records and part of the third", 6 + 2 * recordSize + 5, {"a0", "a1", "b0", "b1"}, 3, 2},
        {"all three records", 6 + 3 * recordSize, {"a0", "a1", "b0", "b1", "b2"}, 3, 3},
        {"the page header alone", 6, {"a0", "a1"}, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        const CutTable cut(dir, c.keep);
        ParadoxTable table(cut.path);
        table.setOption(ParadoxTableOption::IgnoreFileSize, true);
        EXPECT_EQ(table.pageCount(), 1);
        EXPECT_FALSE(table.cutLastPage());
        table.setOption(ParadoxTableOption::ReadCutLastPage, true);
        EXPECT_EQ(table.pageCount(), 2);
        EXPECT_EQ(cut.names(table), c.names);
        const std::optional<CutPage> page = table.cutLastPage();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->recordsNamed, c.named);
        EXPECT_EQ(page->recordsWhole, c.whole);
        EXPECT_EQ(page->bytes, static_cast<std::int64_t>(c.keep));
    }
}

// Bytes after the whole pages that do not read as a page of the table (too few for a page
// header, a page linked from no page, zeros, blocks the table cannot have) are no page: no
// record is made of them.
TEST(TabrixPages, BytesAfterThePagesThatAreNoPageGiveNoRecords) {
    const struct {
        const char* what;
        std::size_t keep;
        std::uint16_t previousBlock;
    } cases[] = {
        {"less than a page header", 5, 1},
        {"linked from no page, as zeros after the pages are", 6 + 24, 0},
        {"linked from a block the table cannot have", 6 + 24, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        const CutTable cut(dir, c.keep, c.previousBlock);
        ParadoxTable table(cut.path);
        table.setOption(ParadoxTableOption::IgnoreFileSize, true);
        table.setOption(ParadoxTableOption::ReadCutLastPage, true);
        EXPECT_EQ(table.pageCount(), 1);
        EXPECT_EQ(cut.names(table), (std::vector<std::string>{"a0", "a1"}));
        EXPECT_FALSE(table.cutLastPage());
    }
}

TEST(TabrixPages, PageIndexOutOfRange) {
    TempDir dir;
    ParadoxTable empty(namesTable().write(dir.file("empty.db")));
    EXPECT_EQ(empty.pageCount(), 0);
    EXPECT_EQ(tabrixMessageOf([&] { empty.setPageIndex(0); }), "Page index out of range: 0.");

    ParadoxTableBuilder b = namesTable();
    b.page({row("x")});
    ParadoxTable table(b.write(dir.file("one.db")));
    EXPECT_EQ(tabrixMessageOf([&] { table.setPageIndex(1); }), "Page index out of range: 1.");
    EXPECT_NO_THROW(table.setPageIndex(-5));
    EXPECT_EQ(table.pageIndex(), -5);
}

TEST(TabrixPages, RecordAccessNeedsALoadedPageAndAValidSlot) {
    TempDir dir;
    ParadoxTableBuilder b = namesTable();
    b.page({row("a"), row("b")});
    ParadoxTable table(b.write(dir.file("slots.db")));
    EXPECT_EQ(tabrixMessageOf([&] { table.recordCount(); }), "No page is currently loaded.");
    table.setPageIndex(0);
    EXPECT_EQ(tabrixMessageOf([&] { table.recordData(-1); }), "Record index out of range: -1.");
    EXPECT_EQ(tabrixMessageOf([&] { table.recordData(2); }), "Record index out of range: 2.");
    EXPECT_EQ(tabrixMessageOf([&] { table.records(2); }), "Record index out of range: 2.");
    EXPECT_EQ(tabrixMessageOf([&] { table.records(0).fields(2); }), "Field index out of range: 2.");
    EXPECT_EQ(tabrixMessageOf([&] { table.records(0).fields(-1); }), "Field index out of range: -1.");
    EXPECT_EQ(table.records(1).index(), 1);
    EXPECT_EQ(table.records(1).data(), table.recordData(1));
    EXPECT_EQ(table.records(1).fieldCount(), 2);
    table.setPageIndex(-1);
    EXPECT_EQ(tabrixMessageOf([&] { table.recordCount(); }), "No page is currently loaded.");
}

TEST(TabrixPages, RecordObjectsLiveUntilThePageChanges) {
    TempDir dir;
    ParadoxTableBuilder b = namesTable();
    b.page({row("p0")}).page({row("p1")});
    ParadoxTable table(b.write(dir.file("life.db")));
    table.setPageIndex(0);
    ParadoxRecord& record = table.records(0);
    ParadoxField& field = record.fields(0);
    const std::uint64_t generation = field.generation();
    EXPECT_EQ(&table.records(0), &record);
    EXPECT_EQ(&record.fields(0), &field);
    table.setPageIndex(0);  // the loaded page: nothing happens
    EXPECT_EQ(field.generation(), generation);
    EXPECT_EQ(table.records(0).fields(0).asString(), "p0");
    table.setPageIndex(1);
    EXPECT_NE(field.generation(), generation);
    EXPECT_EQ(table.records(0).fields(0).asString(), "p1");
}

TEST(TabrixPages, FieldsBeyondTheRecordFailInsteadOfReadingPastIt) {
    TempDir dir;
    ParadoxTableBuilder b;
    b.field(kAlpha, 10, "Name").field(kLong, 4, "Beyond").recordSize(12);
    b.page({{text("inside"), hex("80 00 00 01")}});
    ParadoxTable table(b.write(dir.file("short.db")));
    table.setPageIndex(0);
    ParadoxRecord& record = table.records(0);
    EXPECT_EQ(record.fields(0).asString(), "inside");
    EXPECT_EQ(tabrixMessageOf([&] { record.fields(1).asInteger(); }),
              "Field 'Beyond' lies outside the record (offset 10, 4 bytes; record size 12 bytes).");
    EXPECT_EQ(tabrixMessageOf([&] { record.fields(1).isNull(); }),
              "Field 'Beyond' lies outside the record (offset 10, 4 bytes; record size 12 bytes).");
}

TEST(TabrixPages, ChangesWhileAPageIsLoadedKeepItsLayout) {
    TempDir dir;
    ParadoxTableBuilder b = namesTable();
    std::vector<std::vector<Bytes>> full(170, row("full"));
    b.page(full);
    ParadoxTable table(b.write(dir.file("layout.db")));
    table.setPageIndex(0);
    ASSERT_EQ(table.recordCount(), 170);
    ParadoxRecord& last = table.records(169);
    EXPECT_EQ(last.fields(1).asInteger(), 1);
    table.setRecordSize(2000);  // a larger record would reach past the page
    EXPECT_EQ(last.size(), 12);
    EXPECT_EQ(last.fields(1).asInteger(), 1);
    // A definition added later lies past the loaded records.
    table.fieldDefs().add("Extra", FieldType::Integer, 4);
    EXPECT_EQ(last.fieldCount(), 3);
    EXPECT_EQ(tabrixMessageOf([&] { last.fields(2).asInteger(); }),
              "Field 'Extra' lies outside the record (offset 12, 4 bytes; record size 12 bytes).");
}

TEST(TabrixPages, ParametersThatWouldDivideByZeroFailWithTheirMessages) {
    TempDir dir;
    ParadoxTableBuilder b = namesTable();
    b.page({row("x")});
    const std::string path = b.write(dir.file("zero.db"));

    ParadoxTable noHeader(path);
    noHeader.setOption(ParadoxTableOption::ReadHeaderParams, false);
    EXPECT_EQ(tabrixMessageOf([&] { noHeader.pageCount(); }), "Bad page size (0 bytes); try supplying manual parameters.");
    noHeader.setPageSize(2048);
    noHeader.setHeaderSize(2048);
    EXPECT_EQ(noHeader.maxRecordsPerPage(), 0);
    EXPECT_EQ(tabrixMessageOf([&] { noHeader.setPageIndex(0); }),
              "Null record size; make sure this is a valid Paradox table (.db) file, or try supplying manual "
              "parameters.");

    ParadoxTable tinyPages(path);
    tinyPages.setPageSize(6);
    tinyPages.setOption(ParadoxTableOption::IgnoreFileSize, true);
    EXPECT_EQ(tabrixMessageOf([&] { tinyPages.setPageIndex(0); }), "Bad page size (6 bytes); try supplying manual parameters.");
}

TEST(TabrixPages, PageLoadFailureLeavesNoRecordsAndTheNextLoadStartsClean) {
    TempDir dir;
    ParadoxTableBuilder b = namesTable();
    b.page({row("a")}).page({row("b")});
    const std::string path = b.write(dir.file("fail.db"));
    ParadoxTable table(path);
    ASSERT_EQ(table.pageCount(), 2);
    // The file loses half of its last page while the reader has it open.
    ASSERT_EQ(::truncate(path.c_str(), 2048 + 2048 + 1024), 0);
    EXPECT_EQ(tabrixMessageOf([&] { table.setPageIndex(1); }), ".db file read error.");
    EXPECT_EQ(table.pageIndex(), 1);
    EXPECT_EQ(table.recordCount(), 0);
    table.setPageIndex(0);
    ASSERT_EQ(table.recordCount(), 1);
    EXPECT_EQ(table.records(0).fields(0).asString(), "a");
}

// Offsets past 4 GiB: a sparse file whose only written page lies far behind the header.
TEST(TabrixPages, PagesBeyondFourGibibytesAreRead) {
    TempDir dir;
    ParadoxTableBuilder b = namesTable();
    b.pageSizeByte(32);
    const Bytes header = b.build();
    ParadoxTableBuilder withPage = namesTable();
    withPage.pageSizeByte(32).page({row("far away")});
    const Bytes full = withPage.build();
    const Bytes page(full.begin() + static_cast<std::ptrdiff_t>(header.size()), full.end());

    const std::int64_t pageIndex = 140000;  // 140000 * 32 KiB = 4.27 GiB
    const std::int64_t pageOffset = 2048 + pageIndex * 32768;
    const std::string path = dir.file("big.db");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    bool written = ::pwrite(fd, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size()) &&
                   ::pwrite(fd, page.data(), page.size(), pageOffset) == static_cast<ssize_t>(page.size());
    ::close(fd);
    if (!written) GTEST_SKIP() << "no room for a sparse file";

    ParadoxTable table(path);
    ASSERT_EQ(table.pageCount(), pageIndex + 1);
    table.setPageIndex(static_cast<std::int32_t>(pageIndex));
    ASSERT_EQ(table.recordCount(), 1);
    EXPECT_EQ(table.records(0).fields(0).asString(), "far away");
    table.setPageIndex(static_cast<std::int32_t>(pageIndex - 1));
    // A hole reads as zeros: last record offset 0, one blank record.
    ASSERT_EQ(table.recordCount(), 1);
    EXPECT_TRUE(table.records(0).fields(0).isNull());
}

}  // namespace
}  // namespace korvane::test
