#include <gtest/gtest.h>

#include "encoding/code_page_text.h"

#include <filesystem>
#include <memory>
#include <sstream>

#include "batch/console_driver.h"
#include "batch/console_load.h"
#include "common/byte_order.h"
#include "common/date_time.h"
#include "common/graphic_kind.h"
#include "common/exception.h"
#include "common/host_codepage.h"
#include "common/system_formats.h"
#include "loading/background_load.h"
#include "loading/loader_test_support.h"
#include "loading/table_reader.h"
#include "support/captured_log.h"
#include "support/paradox_table_builder.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

Bytes bcdValue(std::uint8_t first, const std::string& digitBytes) {
    Bytes out{first};
    const Bytes rest = hex(digitBytes);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}
// A blob short enough to live in the record's 20-byte head.
Bytes shortBlob(const Bytes& contents) {
    return blobField(20, contents, 0x1000 | 0xFF, static_cast<std::int32_t>(contents.size()), 1);
}

const Bytes kGif = text("GIF89a-picture");
const Bytes kBitmap = [] {
    Bytes b = text("BM");
    b.resize(16, 0);
    return b;
}();

// Name, Qty, Code, Price, Paid, Born, At, Amount, Notes, Pic, Raw.
ParadoxTableBuilder fullTable() {
    ParadoxTableBuilder b;
    b.field(kAlpha, 10, "Name")
        .field(kShort, 2, "Qty")
        .field(kLong, 4, "Code")
        .field(kNumber, 8, "Price")
        .field(kLogical, 1, "Paid")
        .field(kDate, 4, "Born")
        .field(kTime, 4, "At")
        .field(kBcd, 2, "Amount")
        .field(kMemo, 30, "Notes")
        .field(kGraphic, 30, "Pic")
        .field(kBytesField, 4, "Raw");
    b.page({
        {text("Ann"), shortValue(5), longValue(70000), numberValue(2.5), hex("81"), dateValue(2001, 2, 3),
         timeValue(13, 45), bcdValue(0x82, "00 00 00 00 00 00 00 00 00 00 00 00 00 01 23 45"),
         shortBlob(text("memo one")), shortBlob(kGif), hex("01 02 03 04")},
        {{}, {}, longValue(-2), {}, hex("80"), dateValue(1850, 3, 15), timeValue(8, 0),
         bcdValue(0x80, "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 0A"), {}, shortBlob(kBitmap), {}},
    });
    b.page({{text("Zed"), shortValue(-7)}});
    return b;
}

// A table of more pages than the reader takes in at once, one record on each, and a size to
// cut its file to once it is open, far below its pages: the records read before the read
// fails are those of the pages taken in when the table was opened.
constexpr int kManyPages = 200;
constexpr std::uintmax_t kCutAfterBytes = 4096;

ParadoxTableBuilder pagesOfOneRecord(int pages) {
    ParadoxTableBuilder b;
    b.field(kLong, 4, "Code");
    for (int p = 0; p < pages; ++p) b.page({{longValue(p)}});
    return b;
}

class ParadoxLoader : public ::testing::Test {
protected:
    void SetUp() override {
        SystemFormats::setCurrent(SystemFormats{});
        setHostCodePages(1252, 437);
    }
    void TearDown() override { setHostCodePages(0, 0); }

    // Writes the table (and its blob file) as table.db, or under the name given.
    std::string prepare(const ParadoxTableBuilder& builder, const std::string& name = "table.db") {
        return builder.write(dir_.file(name));
    }

    static ReadOptions options(CodecKind source = CodecKind::Windows1252,
                               CodecKind destination = CodecKind::Windows1252,
                               CodecErrorAction action = CodecErrorAction::Ignore) {
        return readOptions({source, destination, action, action, '?', '?'});
    }

    // Reads the whole table at path into table_.
    std::unique_ptr<TableReader> read(const std::string& path, LoadObserver& observer,
                                      const ReadOptions& readWith = options()) {
        return readWholeTable(path, table_, readWith, &observer);
    }

    TempDir dir_;
    CapturedLog log_;
    MemoryTable table_;
};

TEST_F(ParadoxLoader, CopiesEveryRecordWithItsTypesAndEmptyValues) {
    const std::string path = prepare(fullTable());
    RecordingObserver observer;
    read(path, observer);

    EXPECT_EQ(observer.positions, (std::vector<std::int32_t>{1, 2, 3}));
    ASSERT_EQ(table_.recordCount(), 3u);
    EXPECT_EQ(table_.state(), DataSetState::Browse);
    const FieldType types[] = {FieldType::String, FieldType::Smallint, FieldType::Integer, FieldType::Float, FieldType::Boolean, FieldType::Date,
                               FieldType::Time,   FieldType::BCD,      FieldType::Memo,    FieldType::Graphic, FieldType::Blob};
    for (int f = 1; f < table_.fieldCount(); ++f) EXPECT_EQ(table_.dataType(f), types[f - 1]) << f;
    EXPECT_EQ(table_.fields(1).size(), 10);

    EXPECT_EQ(shownRecord(table_, 0),
              (std::vector<std::string>{"Ann", "5", "70000", "2.5", "True", "2001-02-03", "13:45:00", "123.45",
                                        "memo one", "GIF89a-picture", "\x01\x02\x03\x04"}));
    // The 1850 date stays empty while the time of the same record is copied; the bad BCD
    // value is logged and the rest of the record and the next record load.
    EXPECT_EQ(shownRecord(table_, 1),
              (std::vector<std::string>{"<null>", "<null>", "-2", "<null>", "False", "<null>", "08:00:00",
                                        "<null>", "<null>", std::string(kBitmap.begin(), kBitmap.end()), "<null>"}));
    EXPECT_EQ(shown(table_, 2, 1), "Zed");
    EXPECT_EQ(shown(table_, 2, 2), "-7");
    EXPECT_EQ(table_.asLargeInt(2, 0), 3) << "RecId counts from 1";

    // The first record's picture fixes the graphic field's kind.
    EXPECT_EQ(table_.fields(10).tag, static_cast<std::intptr_t>(GraphicKind::Gif));
    EXPECT_EQ(table_.fields(9).tag, 0);

    const auto entries = log_.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].rfind("TTabrix\t() Bad BCD value: '", 0), 0u) << entries[0];
}

TEST_F(ParadoxLoader, ConversionFollowsTheErrorActions) {
    ParadoxTableBuilder b;
    b.field(kAlpha, 10, "Name").field(kMemo, 30, "Notes").field(kBytesField, 3, "Raw");
    b.page({{text("a\xD2" "b\xE9"), shortBlob(text("m\xD2\xE9")), text("\xD2\xE9\x01")}});
    const std::string path = prepare(b);

    // Windows-1253 has no character at D2 and reads E9 as Greek small iota (ι), which
    // ISO-8859-7 stores at the same place; Windows-1252 has no byte for it.
    struct Case {
        CodecKind source, destination;
        CodecErrorAction action;
        std::string name, notes;
        std::size_t logLines;
    };
    using K = CodecKind;
    const Case cases[] = {
        {K::Windows1253, K::Iso8859_7, CodecErrorAction::Ignore, "a\xD2" "b\xE9", "m\xD2\xE9", 0},
        {K::Windows1253, K::Iso8859_7, CodecErrorAction::Skip, "ab\xE9", "m\xE9", 0},
        {K::Windows1253, K::Iso8859_7, CodecErrorAction::Replace, "a?b\xE9", "m?\xE9", 0},
        {K::Windows1253, K::Iso8859_7, CodecErrorAction::Stop, "a", "m", 0},
        {K::Windows1253, K::Iso8859_7, CodecErrorAction::Exception, "a", "m", 2},  // what came before
        {K::Windows1253, K::Windows1252, CodecErrorAction::Replace, "a?b?", "m??", 0},
        {K::Windows1253, K::Windows1252, CodecErrorAction::Ignore, "a\xD2" "b\xB9", "m\xD2\xB9", 0},  // low byte of U+03B9
        {K::Windows1253, K::Windows1253, CodecErrorAction::Exception, "a\xD2" "b\xE9", "m\xD2\xE9", 0},  // off: same kind
        {K::None, K::Windows1252, CodecErrorAction::Exception, "a\xD2" "b\xE9", "m\xD2\xE9", 0},  // off: a kind missing
    };
    std::size_t logged = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(codecKindName(c.destination)) + " action " + std::to_string(static_cast<int>(c.action)));
        RecordingObserver observer;
        read(path, observer, options(c.source, c.destination, c.action));
        ASSERT_EQ(table_.recordCount(), 1u);
        // The memory table keeps the text in UTF-8, decoded from the page it arrived in: in
        // that page again it is the bytes the conversion gave.
        const CodePageText arrived(table_.incomingTextPage());
        std::string name, notes;
        arrived.appendEncoded(table_.asText(0, 1), name);
        arrived.appendEncoded(table_.asText(0, 2), notes);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(notes, c.notes);
        EXPECT_EQ(table_.asText(0, 3), "\xD2\xE9\x01") << "bytes fields are never converted";
        logged += c.logLines;
        EXPECT_EQ(log_.entries().size(), logged);
    }
    EXPECT_EQ(log_.entries().back().rfind("TWindows1253Codec\t() Invalid byte $D2 at position 2", 0), 0u);
}

TEST_F(ParadoxLoader, RecordsWhoseFieldsAllStayEmptyAreStillStored) {
    ParadoxTableBuilder b;
    b.field(kDate, 4, "Born").field(kBcd, 2, "Amount");
    b.page({{{}, bcdValue(0x80, "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 0A")},  // blank date, bad BCD
            {dateValue(1850, 3, 15), {}},
            {dateValue(1999, 12, 31), {}}});
    const std::string path = prepare(b);
    RecordingObserver observer;
    read(path, observer);
    ASSERT_EQ(table_.recordCount(), 3u) << "one memory record per table record";
    EXPECT_EQ(shownRecord(table_, 0), (std::vector<std::string>{"<null>", "<null>"}));
    EXPECT_EQ(shownRecord(table_, 1), (std::vector<std::string>{"<null>", "<null>"}));
    EXPECT_EQ(shownRecord(table_, 2), (std::vector<std::string>{"1999-12-31", "<null>"}));
    EXPECT_EQ(log_.entries().size(), 1u);
}

TEST_F(ParadoxLoader, StopKeepsTheFieldsBeforeItAndStoresTheRecord) {
    const std::string path = prepare(fullTable());
    RecordingObserver observer(11 + 3);  // the first record, then three fields of the second
    read(path, observer);
    ASSERT_EQ(table_.recordCount(), 2u);
    EXPECT_EQ(shown(table_, 0, 11), "\x01\x02\x03\x04");
    EXPECT_EQ(shown(table_, 1, 3), "-2");
    EXPECT_TRUE(table_.isNull(1, 5)) << "Paid of the second record was never reached";
    EXPECT_EQ(table_.state(), DataSetState::Browse);
}

TEST_F(ParadoxLoader, ReaderFailureEndsTheLoadAfterStoringWhatWasLoaded) {
    RecordingObserver observer;
    read(prepare(fullTable()), observer);
    EXPECT_THROW(read(dir_.file("missing.db"), observer), Exception);
    EXPECT_EQ(table_.recordCount(), 3u) << "a table that does not open leaves the batch as it was";
    EXPECT_EQ(table_.state(), DataSetState::Browse);
    const ShownRecords before = shownRecords(table_);

    // A table file cut short while it is read: the read ends at the first page that is no
    // longer there, with the records of the pages before it stored.
    const std::string cut = prepare(pagesOfOneRecord(kManyPages), "cut.db");
    ReadOptions readWith = options();
    readWith.observer = &observer;
    const std::unique_ptr<TableReader> reader = openTable(cut, readWith);
    MemoryTable batch;
    reader->prepareBatch(batch);
    std::filesystem::resize_file(cut, kCutAfterBytes);
    EXPECT_THROW(reader->next(batch), Exception);
    EXPECT_GT(batch.recordCount(), 0u);
    EXPECT_LT(batch.recordCount(), static_cast<std::size_t>(kManyPages));
    EXPECT_EQ(batch.state(), DataSetState::Browse);
    EXPECT_EQ(reader->recordsRead(), batch.recordCount());
    EXPECT_FALSE(reader->next(batch)) << "the reader has ended";
    EXPECT_EQ(shownRecords(table_), before);
}

TEST(ConsoleProgressLine, TextForTotalsAndRounding) {
    const struct {
        std::int32_t n, total;
        const char* line;
    } cases[] = {
        {1, 1000, "1 of 1000 records, 0% "},   {250, 1000, "250 of 1000 records, 25% "},
        {1000, 1000, "1000 of 1000 records, 100% "}, {1, 8, "1 of 8 records, 12% "},
        {3, 8, "3 of 8 records, 38% "},       {5, 0, "5 of 0 records, "},
    };
    for (const auto& c : cases) EXPECT_EQ(ConsoleProgress::lineText(c.n, c.total), c.line);
}

// The record total is page 0's records times the pages, an estimate: the closing line gives
// the records read, whatever was estimated. Three records each, estimated as 4 (two on the
// first of two pages), 3 (one page) and 0 (an empty first page).
TEST_F(ParadoxLoader, ConsoleFormEndsWithTheRecordsRead) {
    const std::string estimatedFour = prepare(fullTable(), "four.db");
    ParadoxTableBuilder onePage;
    onePage.field(kAlpha, 10, "Name");
    onePage.page({{text("a")}, {text("b")}, {text("c")}});
    const std::string estimatedThree = prepare(onePage, "three.db");
    ParadoxTableBuilder emptyFirst;
    emptyFirst.field(kAlpha, 10, "Name");
    emptyFirst.page({});
    emptyFirst.page({{text("a")}, {text("b")}, {text("c")}});
    const std::string estimatedNone = prepare(emptyFirst, "none.db");
    const struct {
        std::string path;
        std::int32_t total;
        bool quiet;
        const char* output;
    } cases[] = {
        {estimatedFour, 4, false, "3 of 3 records, 100% "},
        {estimatedThree, 3, false, "3 of 3 records, 100% "},
        {estimatedNone, 0, false, "3 of 3 records, 100% "},
        {estimatedFour, 4, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::ostringstream out;
        ConsoleDriver driver(out, false, false);
        ConsoleLoad loader(c.quiet, driver);
        ReadOptions watched = options();
        watched.observer = &loader;
        const std::unique_ptr<TableReader> reader = openTable(c.path, watched);
        EXPECT_EQ(reader->schema().expectedRecords, c.total);
        reader->prepareBatch(table_);
        std::size_t taken = 0;
        loader.run(*reader, table_, [&](MemoryTable& batch) { taken += batch.recordCount(); });
        EXPECT_EQ(out.str(), c.output);
        EXPECT_EQ(taken, 3u);
    }
}

TEST_F(ParadoxLoader, ConsoleFormPassesAFailureOnWithoutAClosingLine) {
    std::ostringstream out;
    ConsoleDriver driver(out, false, false);
    ConsoleLoad loader(false, driver);
    ReadOptions watched = options();
    watched.observer = &loader;
    EXPECT_THROW(openTable(dir_.file("missing.db"), watched), Exception);
    EXPECT_EQ(out.str(), "");
}

TEST_F(ParadoxLoader, WorkerReportsProgressAndCompletion) {
    const std::string path = prepare(fullTable());
    std::vector<std::int32_t> positions;
    std::atomic<int> doneCalls{0};
    BackgroundLoad worker(path, options(), table_);
    worker.onProgress = [&](std::int32_t p) { positions.push_back(p); };
    worker.onDone = [&] { ++doneCalls; };
    EXPECT_FALSE(worker.finished()) << "nothing runs before start";
    worker.start();
    worker.waitFor();
    EXPECT_TRUE(worker.finished());
    EXPECT_EQ(table_.recordCount(), 3u);
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.front(), 1);
    EXPECT_EQ(positions.back(), 3) << "the last position is exact";
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(worker.progressValue(), 3);
    EXPECT_TRUE(worker.fatalError().empty());
    while (doneCalls.load() == 0) std::this_thread::yield();  // runs right after the load ends
    EXPECT_EQ(doneCalls.load(), 1);
}

TEST_F(ParadoxLoader, WorkerStoppedBeforeItsFirstFieldStoresNothing) {
    const std::string path = prepare(fullTable());
    std::atomic<bool> done{false};
    BackgroundLoad worker(path, readOptions(), table_);
    worker.onDone = [&] { done = true; };
    worker.terminate();
    worker.start();
    worker.waitFor();
    EXPECT_EQ(table_.recordCount(), 0u) << "the appended record had no field set";
    while (!done.load()) std::this_thread::yield();
}

TEST_F(ParadoxLoader, WorkerFailureIsLoggedAndStillCompletes) {
    EXPECT_THROW(BackgroundLoad(dir_.file("missing.db"), readOptions(), table_), Exception)
        << "a table that does not open fails on the caller's thread";
    EXPECT_TRUE(log_.entries().empty());

    // A table file cut short while the worker reads it.
    const std::string path = prepare(pagesOfOneRecord(kManyPages));
    std::atomic<bool> done{false};
    BackgroundLoad worker(path, readOptions(), table_);
    std::filesystem::resize_file(path, kCutAfterBytes);
    worker.onDone = [&] { done = true; };
    worker.start();
    worker.waitFor();
    while (!done.load()) std::this_thread::yield();
    EXPECT_FALSE(worker.fatalError().empty());
    EXPECT_LT(table_.recordCount(), static_cast<std::size_t>(kManyPages));
    const auto entries = log_.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].rfind("TDBThread\t() ", 0), 0u) << entries[0];
}

}  // namespace
}  // namespace korvane::test
