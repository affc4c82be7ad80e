#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <sstream>
#include <thread>

#include "batch/console_driver.h"
#include "batch/console_load.h"
#include "common/exception.h"
#include "common/host_codepage.h"
#include "common/system_formats.h"
#include "loading/background_load.h"
#include "loading/loader_test_support.h"
#include "loading/table_reader.h"
#include "support/captured_log.h"
#include "support/dbf_builder.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

// Five records of which the second and fourth are deleted; the memo text lives in block 1.
void writeOrders(const TempDir& dir) {
    DbfBuilder(0x83)
        .languageId(0x57)  // Windows-1252, the host's code page in these tests
        .field("NAME", 'C', 10)
        .field("QTY", 'N', 4)
        .field("BIG", 'N', 12)
        .field("PRICE", 'N', 8, 2)
        .field("PAID", 'L', 1)
        .field("BORN", 'D', 8)
        .field("NOTES", 'M', 10)
        .record({"Ann", "   5", "987654321012", "   12.50", "T", "18500315", "         1"})
        .record({"gone"}, true)
        .record({"", "", "", "", "", "", ""})
        .record({"gone too"}, true)
        .record({"a\xD2" "b", "  -7", "", "abc", "F", "20240229", "         2"})
        .write(dir.file("ORDERS.DBF"));
    MemoBuilder::dbase(512)
        .block(1, "first memo\x1A\x1A")
        .block(2, "m\xD2\x1A\x1A")
        .write(dir.file("ORDERS.DBT"));
}

class DbfLoader : public ::testing::Test {
protected:
    void SetUp() override {
        SystemFormats::setCurrent(SystemFormats{});
        setHostCodePages(1252, 437);
        writeOrders(dir_);
        path_ = dir_.file("ORDERS.DBF");
    }
    void TearDown() override { setHostCodePages(0, 0); }

    ReadOptions options(CodecKind source, CodecKind destination, CodecErrorAction action) {
        return readOptions({source, destination, action, action, '?', '?'});
    }
    // Reads the whole table into table_.
    std::unique_ptr<TableReader> read(CodecKind source, CodecKind destination, CodecErrorAction action,
                                      LoadObserver& observer) {
        return readWholeTable(path_, table_, options(source, destination, action), &observer);
    }

    TempDir dir_;
    CapturedLog log_;
    std::string path_;
    MemoryTable table_;
};

TEST_F(DbfLoader, BatchesHandOverTheRecordsOfTheWholeReadAndHoldABatchAtMost) {
    RecordingObserver wholeObserver;
    read(CodecKind::Windows1252, CodecKind::Windows1252, CodecErrorAction::Exception, wholeObserver);
    const ShownRecords whole = shownRecords(table_);
    ASSERT_EQ(whole.size(), 3u);

    ReadOptions batched = options(CodecKind::Windows1252, CodecKind::Windows1252, CodecErrorAction::Exception);
    batched.batchRecords = 2;
    RecordingObserver observer;
    batched.observer = &observer;
    const std::unique_ptr<TableReader> reader = openTable(path_, batched);
    MemoryTable batch;
    const std::vector<ShownRecords> batches = shownBatches(*reader, batch);
    EXPECT_EQ(observer.positions, wholeObserver.positions) << "progress counts the records handed over too";
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0], (ShownRecords{whole[0], whole[1]}));
    EXPECT_EQ(batches[1], (ShownRecords{whole[2]}));
    EXPECT_EQ(batch.recordCount(), 0u) << "the batch is empty once none are left";
    EXPECT_EQ(batch.droppedRecordCount(), 3u);
    EXPECT_EQ(reader->recordsRead(), 3u);
    EXPECT_EQ(reader->countRecords(), 3u) << "counted without reading, the deleted ones left out";
}

TEST_F(DbfLoader, CopiesLiveRecordsByTypeWithBlankNumbersShownAsZero) {
    RecordingObserver observer;
    read(CodecKind::Windows1252, CodecKind::Windows1252, CodecErrorAction::Exception, observer);

    // The number of the record being read, from 1 (the deleted ones are not read).
    EXPECT_EQ(observer.positions, (std::vector<std::int32_t>{1, 2, 3})) << "the number of each record read";
    ASSERT_EQ(table_.recordCount(), 3u);
    const FieldType types[] = {FieldType::String, FieldType::Smallint, FieldType::Largeint, FieldType::Float, FieldType::Boolean, FieldType::Date, FieldType::Memo};
    for (int f = 1; f < table_.fieldCount(); ++f) EXPECT_EQ(table_.dataType(f), types[f - 1]) << f;

    // The 12-digit number arrives whole, and a date of 1850 is kept.
    EXPECT_EQ(shownRecord(table_, 0), (std::vector<std::string>{"Ann", "5", "987654321012", "12.5", "True",
                                                                 "1850-03-15", "first memo"}));
    EXPECT_EQ(table_.asLargeInt(0, 3), 987654321012LL);
    // Blank numbers show as 0 but are known to be blank; blank text, logical, date and memo
    // stay empty.
    EXPECT_EQ(shownRecord(table_, 1),
              (std::vector<std::string>{"<null>", "0", "0", "0", "<null>", "<null>", "<null>"}));
    for (int f : {2, 3, 4}) EXPECT_TRUE(table_.isBlank(1, f)) << f;
    EXPECT_FALSE(table_.isBlank(0, 2));
    // "abc" is no number and gives 0, but it is no blank.
    EXPECT_TRUE(table_.isBlank(2, 3));
    EXPECT_FALSE(table_.isBlank(2, 4));
    // Text is kept in UTF-8: "\xD2" of code page 1252 is "Ò".
    EXPECT_EQ(shownRecord(table_, 2), (std::vector<std::string>{"a\xC3\x92" "b", "-7", "0", "0", "False", "2024-02-29",
                                                                 "m\xC3\x92"}));
    EXPECT_EQ(table_.asLargeInt(2, 0), 3);
    EXPECT_TRUE(log_.entries().empty());
}

TEST_F(DbfLoader, ConvertsCharacterAndMemoFieldsAlike) {
    const struct {
        CodecErrorAction action;
        const char* name;
        const char* notes;
        std::size_t logLines;
    } cases[] = {
        {CodecErrorAction::Replace, "a?b", "m?", 0},
        {CodecErrorAction::Skip, "ab", "m", 0},
        {CodecErrorAction::Exception, "a", "m", 2},
    };
    std::size_t logged = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        RecordingObserver observer;
        read(CodecKind::Windows1253, CodecKind::Utf8, c.action, observer);
        ASSERT_EQ(table_.recordCount(), 3u);
        EXPECT_EQ(table_.asText(2, 1), c.name);
        EXPECT_EQ(table_.asText(2, 7), c.notes);
        EXPECT_EQ(table_.asText(0, 1), "Ann");
        logged += c.logLines;
        EXPECT_EQ(log_.entries().size(), logged);
    }
}

TEST_F(DbfLoader, StopKeepsTheEarlierFieldsOfTheRecord) {
    RecordingObserver observer(7 + 2);  // the first record, then two fields of the second
    read(CodecKind::None, CodecKind::None, CodecErrorAction::Ignore, observer);
    ASSERT_EQ(table_.recordCount(), 2u);
    EXPECT_EQ(shown(table_, 1, 2), "0");
    EXPECT_TRUE(table_.isNull(1, 3));
}

// FoxPro keeps which fields are null in a bytes field of its own; reading it is no error.
TEST(DbfLoaderBytes, BytesFieldsGoToTheirBlobsWithoutLogging) {
    CapturedLog log;
    TempDir dir;
    DbfBuilder(0x30)
        .field(FieldSpec{"NOTE", 'C', 3, 0, 0x02})
        .field(FieldSpec{"RAW", '0', 2, 0, 0x04})
        .field(FieldSpec{"_NullFlags", '0', 1, 0, 0x05})
        .record({"abc", std::string("\x00\xFF", 2), std::string(1, '\0')})
        .record({"   ", std::string("\x7F\x01", 2), "\x01"})
        .write(dir.file("t.dbf"));
    MemoryTable table;
    RecordingObserver observer;
    readWholeTable(dir.file("t.dbf"), table,
                   readOptions({CodecKind::None, CodecKind::None, CodecErrorAction::Ignore, CodecErrorAction::Ignore,
                                '?', '?'}),
                   &observer);

    ASSERT_EQ(table.recordCount(), 2u);
    EXPECT_TRUE(log.entries().empty()) << log.entries().front();
    const auto bytesOf = [&](std::size_t record, int field) {
        const auto bytes = table.asBytes(record, field);
        return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
    EXPECT_EQ(bytesOf(0, 2), std::string("\x00\xFF", 2));
    EXPECT_EQ(bytesOf(1, 2), std::string("\x7F\x01", 2));
    EXPECT_EQ(bytesOf(0, 3), std::string(1, '\0'));
    EXPECT_EQ(bytesOf(1, 3), "\x01");
    EXPECT_EQ(table.asText(0, 1), "abc");
}

TEST_F(DbfLoader, ConsoleLineCountsDeletedRecordsInItsTotal) {
    std::ostringstream out;
    ConsoleDriver driver(out, false, false);
    ConsoleLoad loader(false, driver);
    ReadOptions watched = options(CodecKind::Windows1252, CodecKind::Windows1252, CodecErrorAction::Ignore);
    watched.observer = &loader;
    const std::unique_ptr<TableReader> reader = openTable(path_, watched);
    reader->prepareBatch(table_);
    std::size_t taken = 0;
    loader.run(*reader, table_, [&](MemoryTable& batch) { taken += batch.recordCount(); });
    EXPECT_EQ(taken, 3u);
    EXPECT_EQ(out.str(), "5 of 5 records, 100% ");
}

// A file shorter than its header's count loads the whole records it holds; the progress line
// ends by saying so, never with a percentage, and the log says it once.
TEST(DbfLoaderRescue, AFileShorterThanItsStatedCountSaysSoInItsLastLine) {
    const TempDir dir;
    CapturedLog log;
    DbfBuilder builder;
    builder.field("N", 'N', 4).storedRecordCount(1000000).trailing("");
    for (int i = 1; i <= 3; ++i) builder.record({std::to_string(i)});
    builder.write(dir.file("t.dbf"));
    std::ostringstream out;
    ConsoleDriver driver(out, false, false);
    ConsoleLoad loader(false, driver);
    ReadOptions options = readOptions();
    options.observer = &loader;
    const std::unique_ptr<TableReader> reader = openTable(dir.file("t.dbf"), options);
    MemoryTable table;
    reader->prepareBatch(table);
    std::size_t taken = 0;
    loader.run(*reader, table, [&](MemoryTable& batch) { taken += batch.recordCount(); });
    EXPECT_EQ(taken, 3u);
    EXPECT_EQ(out.str(), "3 of 1000000 records: the file ends there ");
    EXPECT_EQ(loader.problems().statedRecords, 1000000);
    EXPECT_EQ(log.entries(), std::vector<std::string>{"TDbf\t() The file ends after 3 of the 1000000 records its header states."});
}

// A memo file that values name but that is missing: the memos are empty, the rest loads, and
// the load tells the file and the reason once, in the log and to its caller.
TEST(DbfLoaderRescue, AMissingMemoFileIsToldOnceForTheTable) {
    const TempDir dir;
    CapturedLog log;
    DbfBuilder builder(0x83);
    builder.field("NAME", 'C', 3).field("NOTE", 'M', 10);
    for (int i = 1; i <= 5; ++i) builder.record({"n" + std::to_string(i), "         " + std::to_string(i)});
    builder.write(dir.file("t.dbf"));
    MemoryTable table;
    const LoadProblems problems = readWholeTable(dir.file("t.dbf"), table)->problems();
    ASSERT_EQ(table.recordCount(), 5u);
    for (std::size_t r = 0; r < 5; ++r) EXPECT_TRUE(table.isNull(r, 2)) << r;
    ASSERT_TRUE(problems.lostCompanion);
    EXPECT_EQ(problems.lostCompanion->path, dir.file("t.dbt"));
    EXPECT_EQ(problems.lostCompanion->reason, "No such file or directory");
    EXPECT_EQ(log.entries(), std::vector<std::string>{"TDbf\t() Cannot open file \"" + dir.file("t.dbt") +
                                                      "\". No such file or directory"});
}

// FoxPro's null flags are the table's bookkeeping: the memory table knows its field as such.
// A Visual FoxPro field whose null bit is set holds no value, whatever bytes it keeps: the
// reader stores null, not the integer, number or text the bytes would give.
TEST(DbfLoaderRescue, AFieldWhoseNullBitIsSetIsReadAsNull) {
    constexpr std::uint8_t kVisualFoxPro = 0x30;
    constexpr std::uint8_t kNullable = 0x02;
    constexpr std::uint8_t kSystem = 0x05;
    const TempDir dir;
    // Null bits: QTY 0, NAME 1, PRICE 2 (a bit per nullable field, in field order).
    DbfBuilder(kVisualFoxPro)
        .field(FieldSpec{"QTY", 'I', 4, 0, kNullable})
        .field(FieldSpec{"NAME", 'C', 5, 0, kNullable})
        .field(FieldSpec{"PRICE", 'N', 6, 2, kNullable})
        .field(FieldSpec{"_NullFlags", '0', 1, 0, kSystem})
        .record({std::string("\x2A\0\0\0", 4), "abc", "  1.50", std::string(1, '\x00')})
        .record({std::string("\x2A\0\0\0", 4), "abc", "  1.50", std::string(1, '\x07')})
        .record({std::string("\x2A\0\0\0", 4), "abc", "  1.50", std::string(1, '\x02')})
        .write(dir.file("t.dbf"));
    MemoryTable table;
    readWholeTable(dir.file("t.dbf"), table);
    ASSERT_EQ(table.recordCount(), 3u);
    const auto values = [&](std::size_t record) {
        std::vector<std::string> shownValues = shownRecord(table, record);
        shownValues.pop_back();  // the null flags' own byte
        return shownValues;
    };
    EXPECT_EQ(values(0), (std::vector<std::string>{"42", "abc", "1.5"}));
    EXPECT_EQ(values(1), (std::vector<std::string>{"<null>", "<null>", "<null>"}));
    EXPECT_EQ(values(2), (std::vector<std::string>{"42", "<null>", "1.5"}));
}

TEST(DbfLoaderRescue, TheNullFlagsFieldIsTheTablesBookkeeping) {
    MemoryTable table;
    openTable(testDataPath("dbase/dbase_31.dbf"), readOptions())->prepareBatch(table);
    int bookkeeping = 0;
    for (int f = 1; f < table.fieldCount(); ++f) {
        if (!table.fields(f).bookkeeping) continue;
        ++bookkeeping;
        EXPECT_EQ(table.fields(f).fieldName(), "_NULLFLAGS");
    }
    EXPECT_EQ(bookkeeping, 1);
}

TEST_F(DbfLoader, ConsoleFailureToOpenReachesTheCaller) {
    std::ostringstream out;
    ConsoleDriver driver(out, false, false);
    ConsoleLoad loader(false, driver);
    ReadOptions watched = readOptions();
    watched.observer = &loader;
    EXPECT_THROW(openTable(dir_.file("NONE.DBF"), watched), Exception);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(table_.recordCount(), 0u);
}

TEST_F(DbfLoader, WorkerStartsTheBarAtTheFirstRecordAndEndsAtTheRecordsLoaded) {
    std::vector<std::int32_t> positions;
    std::atomic<bool> done{false};
    auto worker = std::make_unique<BackgroundLoad>(
        path_, options(CodecKind::None, CodecKind::None, CodecErrorAction::Ignore), table_);
    worker->onProgress = [&](std::int32_t p) { positions.push_back(p); };
    worker->onDone = [&] { done = true; };
    worker->start();
    worker->waitFor();
    EXPECT_EQ(table_.recordCount(), 3u);
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.front(), 1) << "the number of the record being read, from 1";
    EXPECT_EQ(positions.back(), 3);
    worker.reset();  // joins: the completion event has run
    EXPECT_TRUE(done.load());
}

TEST_F(DbfLoader, NewLoadCanWaitForTheRunningOne) {
    // A caller replacing a running load stops it and waits before touching the table again.
    auto first = std::make_unique<BackgroundLoad>(
        path_, options(CodecKind::None, CodecKind::None, CodecErrorAction::Ignore), table_);
    first->start();
    first->terminate();
    first->waitFor();
    EXPECT_TRUE(first->finished());
    EXPECT_EQ(table_.state(), DataSetState::Browse);
    BackgroundLoad second(path_, options(CodecKind::None, CodecKind::None, CodecErrorAction::Ignore), table_);
    second.start();
    second.waitFor();
    EXPECT_EQ(table_.recordCount(), 3u);
}

}  // namespace
}  // namespace korvane::test
