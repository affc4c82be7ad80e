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
    TTabrix table(b.write(dir.file("walk.db")));
    ASSERT_EQ(table.PageCount(), 3);
    std::vector<std::string> names;
    for (std::int32_t p = 0; p < table.PageCount(); ++p) {
        table.SetPageIndex(p);
        EXPECT_EQ(table.PageIndex(), p);
        for (std::int32_t r = 0; r < table.RecordCount(); ++r) names.push_back(table.Records(r).Fields(0).AsString());
    }
    table.SetPageIndex(-1);
    EXPECT_EQ(names, (std::vector<std::string>{"a0", "a1", "a2", "c0"}));
    EXPECT_EQ(table.PageIndex(), -1);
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
        TTabrix table(b.write(dir.file("count.db")));
        table.SetOption(TTabrixOption::FullPages, c.fullPages);
        EXPECT_EQ(table.MaxRecordsPerPage(), 170);
        table.SetPageIndex(0);
        EXPECT_EQ(table.RecordCount(), c.expected);
        if (c.expected > 0) {
            // The last slot ends inside the page buffer.
            const std::uint8_t* last = table.RecordData(c.expected - 1);
            EXPECT_LE(last + table.RecordSize(), table.RecordData(0) + table.PageSize() - 6);
            EXPECT_NO_THROW(table.Records(c.expected - 1).Fields(1).AsInteger());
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
        TTabrix table(b.write(dir.file("size.db")));
        if (c.headerSize != 0) table.SetHeaderSize(c.headerSize);
        table.SetOption(TTabrixOption::IgnoreFileSize, c.ignoreFileSize);
        std::string got;
        try {
            got = std::to_string(table.PageCount());
        } catch (const ETabrixError& e) {
            got = e.what();
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST(TabrixPages, PageIndexOutOfRange) {
    TempDir dir;
    TTabrix empty(namesTable().write(dir.file("empty.db")));
    EXPECT_EQ(empty.PageCount(), 0);
    EXPECT_EQ(tabrixMessageOf([&] { empty.SetPageIndex(0); }), "Page index out of range: 0.");

    ParadoxTableBuilder b = namesTable();
    b.page({row("x")});
    TTabrix table(b.write(dir.file("one.db")));
    EXPECT_EQ(tabrixMessageOf([&] { table.SetPageIndex(1); }), "Page index out of range: 1.");
    EXPECT_NO_THROW(table.SetPageIndex(-5));
    EXPECT_EQ(table.PageIndex(), -5);
}

TEST(TabrixPages, RecordAccessNeedsALoadedPageAndAValidSlot) {
    TempDir dir;
    ParadoxTableBuilder b = namesTable();
    b.page({row("a"), row("b")});
    TTabrix table(b.write(dir.file("slots.db")));
    EXPECT_EQ(tabrixMessageOf([&] { table.RecordCount(); }), "No page is currently loaded.");
    table.SetPageIndex(0);
    EXPECT_EQ(tabrixMessageOf([&] { table.RecordData(-1); }), "Record index out of range: -1.");
    EXPECT_EQ(tabrixMessageOf([&] { table.RecordData(2); }), "Record index out of range: 2.");
    EXPECT_EQ(tabrixMessageOf([&] { table.Records(2); }), "Record index out of range: 2.");
    EXPECT_EQ(tabrixMessageOf([&] { table.Records(0).Fields(2); }), "Field index out of range: 2.");
    EXPECT_EQ(tabrixMessageOf([&] { table.Records(0).Fields(-1); }), "Field index out of range: -1.");
    EXPECT_EQ(table.Records(1).Index(), 1);
    EXPECT_EQ(table.Records(1).Data(), table.RecordData(1));
    EXPECT_EQ(table.Records(1).FieldCount(), 2);
    table.SetPageIndex(-1);
    EXPECT_EQ(tabrixMessageOf([&] { table.RecordCount(); }), "No page is currently loaded.");
}

TEST(TabrixPages, RecordObjectsLiveUntilThePageChanges) {
    TempDir dir;
    ParadoxTableBuilder b = namesTable();
    b.page({row("p0")}).page({row("p1")});
    TTabrix table(b.write(dir.file("life.db")));
    table.SetPageIndex(0);
    TTabrixRecord& record = table.Records(0);
    TTabrixField& field = record.Fields(0);
    const std::uint64_t generation = field.Generation();
    EXPECT_EQ(&table.Records(0), &record);
    EXPECT_EQ(&record.Fields(0), &field);
    table.SetPageIndex(0);  // the loaded page: nothing happens
    EXPECT_EQ(field.Generation(), generation);
    EXPECT_EQ(table.Records(0).Fields(0).AsString(), "p0");
    table.SetPageIndex(1);
    EXPECT_NE(field.Generation(), generation);
    EXPECT_EQ(table.Records(0).Fields(0).AsString(), "p1");
}

TEST(TabrixPages, FieldsBeyondTheRecordFailInsteadOfReadingPastIt) {
    TempDir dir;
    ParadoxTableBuilder b;
    b.field(kAlpha, 10, "Name").field(kLong, 4, "Beyond").recordSize(12);
    b.page({{text("inside"), hex("80 00 00 01")}});
    TTabrix table(b.write(dir.file("short.db")));
    table.SetPageIndex(0);
    TTabrixRecord& record = table.Records(0);
    EXPECT_EQ(record.Fields(0).AsString(), "inside");
    EXPECT_EQ(tabrixMessageOf([&] { record.Fields(1).AsInteger(); }),
              "Field 'Beyond' lies outside the record (offset 10, 4 bytes; record size 12 bytes).");
    EXPECT_EQ(tabrixMessageOf([&] { record.Fields(1).IsNull(); }),
              "Field 'Beyond' lies outside the record (offset 10, 4 bytes; record size 12 bytes).");
}

TEST(TabrixPages, ChangesWhileAPageIsLoadedKeepItsLayout) {
    TempDir dir;
    ParadoxTableBuilder b = namesTable();
    std::vector<std::vector<Bytes>> full(170, row("full"));
    b.page(full);
    TTabrix table(b.write(dir.file("layout.db")));
    table.SetPageIndex(0);
    ASSERT_EQ(table.RecordCount(), 170);
    TTabrixRecord& last = table.Records(169);
    EXPECT_EQ(last.Fields(1).AsInteger(), 1);
    table.SetRecordSize(2000);  // a larger record would reach past the page
    EXPECT_EQ(last.Size(), 12);
    EXPECT_EQ(last.Fields(1).AsInteger(), 1);
    // A definition added later lies past the loaded records.
    table.FieldDefs().Add("Extra", ftInteger, 4);
    EXPECT_EQ(last.FieldCount(), 3);
    EXPECT_EQ(tabrixMessageOf([&] { last.Fields(2).AsInteger(); }),
              "Field 'Extra' lies outside the record (offset 12, 4 bytes; record size 12 bytes).");
}

TEST(TabrixPages, ParametersThatWouldDivideByZeroFailWithTheirMessages) {
    TempDir dir;
    ParadoxTableBuilder b = namesTable();
    b.page({row("x")});
    const std::string path = b.write(dir.file("zero.db"));

    TTabrix noHeader(path);
    noHeader.SetOption(TTabrixOption::ReadHeaderParams, false);
    EXPECT_EQ(tabrixMessageOf([&] { noHeader.PageCount(); }), "Bad page size (0 bytes); try supplying manual parameters.");
    noHeader.SetPageSize(2048);
    noHeader.SetHeaderSize(2048);
    EXPECT_EQ(noHeader.MaxRecordsPerPage(), 0);
    EXPECT_EQ(tabrixMessageOf([&] { noHeader.SetPageIndex(0); }),
              "Null record size; make sure this is a valid Paradox table (.db) file, or try supplying manual "
              "parameters.");

    TTabrix tinyPages(path);
    tinyPages.SetPageSize(6);
    tinyPages.SetOption(TTabrixOption::IgnoreFileSize, true);
    EXPECT_EQ(tabrixMessageOf([&] { tinyPages.SetPageIndex(0); }), "Bad page size (6 bytes); try supplying manual parameters.");
}

TEST(TabrixPages, PageLoadFailureLeavesNoRecordsAndTheNextLoadStartsClean) {
    TempDir dir;
    ParadoxTableBuilder b = namesTable();
    b.page({row("a")}).page({row("b")});
    const std::string path = b.write(dir.file("fail.db"));
    TTabrix table(path);
    ASSERT_EQ(table.PageCount(), 2);
    // The file loses half of its last page while the reader has it open.
    ASSERT_EQ(::truncate(path.c_str(), 2048 + 2048 + 1024), 0);
    EXPECT_EQ(tabrixMessageOf([&] { table.SetPageIndex(1); }), ".db file read error.");
    EXPECT_EQ(table.PageIndex(), 1);
    EXPECT_EQ(table.RecordCount(), 0);
    table.SetPageIndex(0);
    ASSERT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(table.Records(0).Fields(0).AsString(), "a");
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

    TTabrix table(path);
    ASSERT_EQ(table.PageCount(), pageIndex + 1);
    table.SetPageIndex(static_cast<std::int32_t>(pageIndex));
    ASSERT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(table.Records(0).Fields(0).AsString(), "far away");
    table.SetPageIndex(static_cast<std::int32_t>(pageIndex - 1));
    // A hole reads as zeros: last record offset 0, one blank record.
    ASSERT_EQ(table.RecordCount(), 1);
    EXPECT_TRUE(table.Records(0).Fields(0).IsNull());
}

}  // namespace
}  // namespace korvane::test
