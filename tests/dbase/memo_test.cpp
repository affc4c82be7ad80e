#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "dbase/dbf_memo.h"
#include "dbase/dbf_table.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

std::string readMemo(DbfMemoFile& memo, const std::string& path, std::int64_t block) {
    memo.setFileName(path);
    memo.open();
    std::string value;
    memo.readMemo(block, value);
    return value;
}

TEST(DbaseMemo, TerminatorFormEndsAtDoubleEndOfTextOrEndOfTextNul) {
    const struct {
        std::string block5;
        std::string expected;
    } cases[] = {
        {"abc\x1A\x1A", "abc"},
        {std::string("abc\x1A\0def", 8), "abc"},
        {"ab\x1Ax\x1A\x1A", "ab\x1Ax"},        // a single 0x1A before a letter is text
        {"ab\x1Axy\x1A\x1Azz\x1A\x1A", "ab\x1Axy"},  // the first terminator wins, not the first 0x1A
    };
    for (const auto& c : cases) {
        TempDir dir;
        MemoBuilder::dbase(512).block(5, c.block5).block(6, "garbage\x1A\x1A").write(dir.file("t.dbt"));
        DbaseMemoFile memo(TableVersion::DBase3);
        EXPECT_EQ(readMemo(memo, dir.file("t.dbt"), 5), c.expected);
    }
}

TEST(DbaseMemo, TerminatorSplitAcrossBlocksDropsTheTrailingEndOfText) {
    TempDir dir;
    std::string first(511, 'a');
    first += '\x1A';
    MemoBuilder::dbase(512).block(1, first).block(2, "\x1A" "rest").write(dir.file("t.dbt"));
    DbaseMemoFile memo(TableVersion::DBase3);
    EXPECT_EQ(readMemo(memo, dir.file("t.dbt"), 1), std::string(511, 'a'));
}

TEST(DbaseMemo, UnterminatedValueRunsToTheEndOfTheFileOnly) {
    TempDir dir;
    MemoBuilder::dbase(512).block(1, "tail without end").truncateTo(512 + 16).write(dir.file("t.dbt"));
    DbaseMemoFile memo(TableVersion::DBase3);
    EXPECT_EQ(readMemo(memo, dir.file("t.dbt"), 1), "tail without end");
}

TEST(DbaseMemo, LengthFormCountsItsEightHeaderBytes) {
    TempDir dir;
    MemoBuilder::dbase(64).block(2, std::string("\xFF\xFF\x08\x00", 4) + le32(20) + "0123456789ABCDEFGHIJ")
        .write(dir.file("t.dbt"));
    DbaseMemoFile memo(TableVersion::DBase4);
    EXPECT_EQ(readMemo(memo, dir.file("t.dbt"), 2), "0123456789AB");
}

TEST(DbaseMemo, StoredLengthsBelowTheHeaderGiveEmptyValuesAndTinyBlocksStillRead) {
    const struct {
        std::uint16_t blockLength;
        std::uint32_t storedLength;
        std::string expected;
    } cases[] = {{512, 3, ""}, {512, 0, ""}, {512, 8, ""}, {4, 20, "abcdefghijkl"}, {1, 10, "ab"}};
    for (const auto& c : cases) {
        TempDir dir;
        MemoBuilder::dbase(c.blockLength)
            .block(200, std::string("\xFF\xFF\x08\x00", 4) + le32(c.storedLength) + "abcdefghijklmnop")
            .write(dir.file("t.dbt"));
        DbaseMemoFile memo(TableVersion::DBase4);
        EXPECT_EQ(readMemo(memo, dir.file("t.dbt"), 200), c.expected) << c.storedLength;
    }
}

TEST(DbaseMemo, BlockLengthZeroReadsAs512) {
    // dBase III+ memo files carry no block length; a language byte may still make their
    // table dBase IV.
    for (TableVersion version : {TableVersion::DBase3, TableVersion::DBase4}) {
        TempDir dir;
        std::string bytes = MemoBuilder::dbase(512).block(1, "text\x1A\x1A").bytes();
        bytes[20] = bytes[21] = 0;
        writeFile(dir.file("t.dbt"), bytes);
        DbaseMemoFile memo(version);
        EXPECT_EQ(readMemo(memo, dir.file("t.dbt"), 1), "text");
        EXPECT_EQ(memo.blockLength(), 512);
    }
}

TEST(FoxProMemo, LengthFormRunsThroughFollowingBlocks) {
    TempDir dir;
    std::string text;
    for (int i = 0; i < 700; ++i) text += static_cast<char>('a' + i % 26);
    MemoBuilder::foxPro(64).foxProValue(9, text).write(dir.file("t.fpt"));
    FoxProMemoFile memo(TableVersion::FoxPro);
    EXPECT_EQ(readMemo(memo, dir.file("t.fpt"), 9), text);
    EXPECT_EQ(memo.blockLength(), 64);
}

TEST(FoxProMemo, BlockLengthZeroReadsAs512AndLongValuesAreCutAtTheFileEnd) {
    TempDir dir;
    MemoBuilder m = MemoBuilder::foxPro(0);
    m.block(1, be32(1) + be32(0x7FFFFFF0u) + "only this");
    m.truncateTo(512 + 8 + 9);
    m.write(dir.file("t.fpt"));
    FoxProMemoFile memo(TableVersion::FoxPro);
    EXPECT_EQ(readMemo(memo, dir.file("t.fpt"), 1), "only this");
    EXPECT_EQ(memo.blockLength(), 512);
}

TEST(FoxProMemo, BlocksPastTheEndAndBlockZeroAreEmpty) {
    TempDir dir;
    MemoBuilder::foxPro(64).foxProValue(8, "x").write(dir.file("t.fpt"));
    FoxProMemoFile memo(TableVersion::FoxPro);
    EXPECT_EQ(readMemo(memo, dir.file("t.fpt"), 1000), "");
    std::string value = "stale";
    memo.readMemo(0, value);
    EXPECT_EQ(value, "");
}

// Values are read through a window of the file kept between reads: whatever the order,
// each value must be the one its block holds, including values longer than the window and
// values that begin inside the window and end past it.
TEST(FoxProMemo, ValuesReadInAnyOrderAreTheirBlocksValues) {
    TempDir dir;
    MemoBuilder memoFile = MemoBuilder::foxPro(64);
    std::vector<std::pair<std::int64_t, std::string>> values;
    std::int64_t block = 1;
    for (int i = 0; i < 3000; ++i) {
        // Mostly short values, now and then one of 100,000 bytes (longer than the window).
        const std::size_t length = i % 997 == 500 ? 100000 : static_cast<std::size_t>(i * 37 % 300);
        std::string text(length, static_cast<char>('a' + i % 26));
        if (!text.empty()) text.front() = static_cast<char>('A' + i % 26);
        memoFile.foxProValue(block, text);
        values.emplace_back(block, text);
        block += (8 + static_cast<std::int64_t>(length) + 63) / 64 + i % 3;
    }
    memoFile.write(dir.file("t.fpt"));
    FoxProMemoFile memo(TableVersion::FoxPro);
    memo.setFileName(dir.file("t.fpt"));
    memo.open();
    std::vector<std::size_t> forward(values.size());
    for (std::size_t i = 0; i < forward.size(); ++i) forward[i] = i;
    std::vector<std::size_t> backward(forward.rbegin(), forward.rend());
    std::vector<std::size_t> strided;
    for (std::size_t i = 0; i < values.size(); ++i) strided.push_back(i * 7919 % values.size());
    for (const auto* order : {&forward, &backward, &strided}) {
        std::string value;
        for (const std::size_t i : *order) {
            memo.readMemo(values[i].first, value);
            ASSERT_EQ(value, values[i].second) << "block " << values[i].first;
        }
    }
}

TEST(DbaseMemo, ValuesWrittenAfterTheFileEndWasReadAreFound) {
    TempDir dir;
    MemoBuilder::dbase(512).block(1, "first\x1A\x1A").block(2, "second\x1A\x1A").write(dir.file("t.dbt"));
    DbaseMemoFile memo(TableVersion::DBase3);
    EXPECT_EQ(readMemo(memo, dir.file("t.dbt"), 1), "first");
    std::string value;
    memo.readMemo(2, value);
    EXPECT_EQ(value, "second");
    // The file grows under the reader: a value in the new blocks is read from the file.
    MemoBuilder::dbase(512).block(1, "first\x1A\x1A").block(2, "second\x1A\x1A").block(3, "third\x1A\x1A")
        .write(dir.file("t.dbt"));
    memo.readMemo(3, value);
    EXPECT_EQ(value, "third");
}

class BlobStreams : public ::testing::Test {
protected:
    void SetUp() override {
        DbfBuilder(0x30)
            .field("NAME", 'C', 3)
            .field("NOTE", 'M', 4)
            .field("PIC", 'G', 4)
            .record({"r1", le32(8), le32(9)})
            .record({"r2", le32(8), std::string(4, '\0')})
            .record({"r3", std::string(4, '\0'), le32(9)})
            .write(dir.file("t.dbf"));
        MemoBuilder::foxPro(64).foxProValue(8, "memo text").foxProValue(9, std::string("\x89PNG\0\x01", 6), 0)
            .write(dir.file("t.fpt"));
        dbf.setTableName(dir.file("t.dbf"));
        dbf.open();
    }
    TempDir dir;
    DbfTable dbf;
};

TEST_F(BlobStreams, SameBlockIsNotReadAgainAndBlankFieldEmptiesTheStream) {
    auto first = dbf.createBlobStream(1);
    EXPECT_EQ(first->data(), "memo text");
    EXPECT_EQ(dbf.createBlobStream(2)->data(), std::string("\x89PNG\0\x01", 6));
    // Change the memo file under the reader: the next record's memo is the same block.
    MemoBuilder::foxPro(64).foxProValue(8, "changed").write(dir.file("t.fpt"));
    dbf.next();
    auto second = dbf.createBlobStream(1);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->data(), "memo text");
    EXPECT_EQ(second->position(), 0);
    EXPECT_EQ(dbf.createBlobStream(2)->size(), 0);
    dbf.next();
    EXPECT_EQ(dbf.createBlobStream(1)->size(), 0);
}

TEST_F(BlobStreams, ABlankFieldNamesNoBlockAndEmptiesTheStreamAsReadingItWould) {
    EXPECT_FALSE(dbf.namesNoBlock(0));  // not a blob field
    EXPECT_FALSE(dbf.namesNoBlock(1));
    const auto stream = dbf.createBlobStream(1);
    EXPECT_EQ(stream->data(), "memo text");
    dbf.next();
    dbf.next();
    EXPECT_TRUE(dbf.namesNoBlock(1));
    EXPECT_FALSE(dbf.namesNoBlock(2));
    EXPECT_EQ(stream->size(), 0);
    // The block held before is read again when a record names it.
    dbf.first();
    EXPECT_EQ(dbf.blobContents(1), "memo text");
}

// Reading the block does not look at the null flag, so neither does the question.
TEST(BlobStreamsOfNullableFields, AFlaggedFieldWithABlockNamesIt) {
    TempDir dir;
    DbfBuilder(0x30)
        .field(FieldSpec{"NOTE", 'M', 4, 0, 0x02})
        .field(FieldSpec{"_NullFlags", '0', 1, 0, 0x05})
        .record({le32(8), "\x01"})
        .write(dir.file("t.dbf"));
    MemoBuilder::foxPro(64).foxProValue(8, "memo text").write(dir.file("t.fpt"));
    DbfTable dbf;
    dbf.setTableName(dir.file("t.dbf"));
    dbf.open();
    EXPECT_TRUE(dbf.isNull(0));
    EXPECT_FALSE(dbf.namesNoBlock(0));
    EXPECT_EQ(dbf.blobContents(0), "memo text");
}

TEST_F(BlobStreams, OnlyBlobFieldsGiveStreams) {
    try {
        dbf.createBlobStream(0);
        FAIL() << "no exception";
    } catch (const InvalidCastError& e) {
        EXPECT_STREQ(e.what(), "Invalid class typecast");
    }
    EXPECT_EQ(dbf.asString(1), "memo text");
    char buffer[4] = {};
    auto stream = dbf.createBlobStream(1);
    EXPECT_EQ(stream->read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "memo");
    EXPECT_EQ(stream->position(), 4);
}

}  // namespace
}  // namespace korvane::test
