#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include "batch/console_writer.h"
#include "batch/run_batch.h"
#include "export/export_test_support.h"
#include "support/captured_log.h"
#include "support/dbf_builder.h"
#include "support/batch_summary_text.h"
#include "support/files.h"
#include "support/paradox_table_builder.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {
namespace fs = std::filesystem;

// What a batch run leaves: its console lines, the files it wrote and the log entries, with the
// output folder's path read as "<out>" (the HTML and XML exports name their file).
struct RunResult {
    std::string console;
    std::map<std::string, std::string> files;
    std::vector<std::string> log;
};

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A workbook's parts, each by name and digest, but for the one that records the second it was
// made; the parts are compared rather than the package, whose compressed core part differs.
constexpr const char* kWorkbookParts =
    "import sys, zipfile, hashlib\n"
    "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
    "    if i.filename != \"docProps/core.xml\":\n"
    "        print(i.filename, i.file_size, hashlib.sha256(zipfile.ZipFile(sys.argv[1]).read(i)).hexdigest())\n";

std::string workbookParts(const std::string& fileName) {
    const CommandResult read = runCommand(python() + " -c " + quoted(kWorkbookParts) + " " + quoted(fileName));
    EXPECT_EQ(read.exitCode, 0) << read.output;
    EXPECT_NE(read.output.find("xl/worksheets/sheet1.xml"), std::string::npos) << read.output;
    return read.output;
}

RunResult convert(const std::string& input, const std::string& format, std::size_t chunkRecords, int jobs = 1,
                  std::size_t surveyParts = 0) {
    TempDir out;
    RunResult result;
    CapturedLog log;
    std::ostringstream stream;
    ConsoleDriver driver(stream, false, false);
    ConsoleWriter console(false, driver);
    BatchOptions options{{input}, out.path(), format, false, jobs};
    options.chunkRecords = chunkRecords;
    options.surveyParts = surveyParts;
    EXPECT_NE(runBatch(console, options).end, BatchEnd::NoInput);
    result.console = withSecondsMasked(stream.str());
    replaceAll(result.console, out.path(), "<out>");
    for (const auto& entry : fs::recursive_directory_iterator(out.path())) {
        if (!entry.is_regular_file()) continue;
        std::string contents = entry.path().extension() == ".xlsx" ? workbookParts(entry.path().string())
                                                                   : readFile(entry.path().string());
        replaceAll(contents, out.path(), "<out>");
        result.files[fs::relative(entry.path(), out.path()).string()] = std::move(contents);
    }
    result.log = log.entries();
    for (std::string& entry : result.log) replaceAll(entry, out.path(), "<out>");
    return result;
}

// A dBase III table with memos, deleted records and every dBase III field type (a memo past the
// end of the memo file, a number that is none, a memo longer than a workbook's cell), more records than the small chunks hold; a
// copy of it cut in the middle of a record; a Paradox table whose blob file is cut short (an
// error logged for every blob); tables of tests/data (Paradox with blobs, FoxPro with every
// type, a table that does not open, a file that is no table); and the sample table with a
// picture in every record, which the workbook places in its cells.
class ChunkedConversion : public ::testing::Test {
protected:
    void SetUp() override {
        DbfBuilder table(0x83);
        table.languageId(0x57)
            .field("NAME", 'C', 12)
            .field("QTY", 'N', 5)
            .field("PRICE", 'N', 9, 2)
            .field("PAID", 'L', 1)
            .field("BORN", 'D', 8)
            .field("NOTES", 'M', 10);
        for (int r = 0; r < 14; ++r) {
            const std::string n = std::to_string(r);
            const std::string memo =
                r % 3 == 0 ? std::to_string(1 + r / 3) : (r == 7 ? "90" : (r == 13 ? "6" : ""));
            const std::string qty = r == 4 ? "ab" : std::to_string(r * 7);
            table.record({"name " + n + (r == 5 ? " & <x>" : ""), qty, std::to_string(r) + ".25", r % 2 ? "T" : "F",
                          r == 9 ? "" : "199" + std::to_string(r % 10) + "0612", memo},
                         r == 2 || r == 5 || r == 6);
        }
        table.write(in.file("orders.dbf"));
        MemoBuilder memos = MemoBuilder::dbase(512);
        for (int m = 1; m <= 5; ++m) memos.block(m, "memo " + std::to_string(m) + "\r\nsecond line\x1A\x1A");
        // Longer than a workbook's cell holds, so the cut and its log entry are compared too.
        memos.block(6, std::string(40000, 'w') + "\x1A\x1A");
        memos.write(in.file("orders.dbt"));

        const std::string bytes = table.bytes();
        writeFile(in.file("short.dbf"), bytes.substr(0, bytes.size() - 3 * 50));
        copyTestData("dbase/vfp9_types.dbf", in.file("vfp9_types.dbf"));
        copyTestData("dbase/vfp9_types.fpt", in.file("vfp9_types.fpt"));
        copyTestData("dbase/dbase_8b.dbf", in.file("dbase_8b.dbf"));
        copyTestData("dbase/dbase_8b.dbt", in.file("dbase_8b.dbt"));
        copyTestData("dbase/cars.DBF", in.file("cars.dbf"));
        copyTestData("dbase/cars.DBT", in.file("cars.DBT"));
        copyTestData("paradox/CUSTOMER.DB", in.file("customer.db"));
        copyTestData("paradox/CUSTOMER.MB", in.file("customer.mb"));
        copyTestData("paradox/HERCULES.DB", in.file("hercules.db"));
        copyTestData("paradox/HERCULES.MB", in.file("hercules.mb"));
        copyTestData("paradox/HERCULES.DB", in.file("hercules_cut.db"));
        writeFile(in.file("hercules_cut.mb"), readFile(testDataPath("paradox/HERCULES.MB")).substr(0, 2100));
        copyTestData("paradox/encrypted.db", in.file("encrypted.db"));
        fs::copy_file(sourcePath("samples/biolife.db"), in.file("biolife.db"));
        fs::copy_file(sourcePath("samples/biolife.mb"), in.file("biolife.mb"));
        writeFile(in.file("none.dbf"), std::string(300, '\x7F'));
        writeLateWidestTables();
    }

    // Tables of 300 records whose widest text of every column lies past the records
    // that columns are fitted to, each in another stretch of the table, so the text export's
    // widths come from its survey and from whichever part of the table holds them: a dBase
    // table (text, numbers, a logical whose one "False" comes late, dates empty at first, memos,
    // deleted records), a FoxPro table (integer, currency, a date-time whose time of day
    // shows late, double, text), a dBase table of numbers read from their digits and a
    // Paradox table of text and memos.
    void writeLateWidestTables() {
        DbfBuilder dbase(0x83);
        dbase.languageId(0x57)
            .field("NAME", 'C', 40)
            .field("QTY", 'N', 8)
            .field("PRICE", 'N', 10, 2)
            .field("PAID", 'L', 1)
            .field("BORN", 'D', 8)
            .field("NOTES", 'M', 10);
        for (int r = 0; r < 300; ++r) {
            const std::string memo = r == 120 ? "2" : (r % 40 == 0 ? "1" : "");
            dbase.record({r == 250 ? std::string(40, 'x') : "n" + std::to_string(r),
                          r == 180 ? "-1234567" : std::to_string(r % 50), r == 140 ? "123456.78" : "1.50",
                          r == 230 ? "F" : (r == 10 ? "" : "T"), r < 150 ? "" : "20010203", memo},
                         r == 99 || r == 100 || r == 149 || r == 150 || r == 151 || r == 299);
        }
        dbase.write(in.file("late.dbf"));
        MemoBuilder::dbase(512)
            .block(1, "short\x1A\x1A")
            .block(2, std::string(300, 'm') + "\x1A\x1A")
            .write(in.file("late.dbt"));

        DbfBuilder foxPro(0x30);
        foxPro.field("ID", 'I', 4).field("PRICE", 'Y', 8).field("STAMP", 'T', 8).field("RATIO", 'B', 8)
            .field("TITLE", 'C', 20);
        constexpr std::uint32_t kJulianDay2000 = 2451545;
        for (int r = 0; r < 300; ++r) {
            const double ratio = r == 280 ? 1.0 / 3 : r / 4.0;
            std::uint64_t ratioBits = 0;
            std::memcpy(&ratioBits, &ratio, sizeof ratio);
            foxPro.record({le32(r == 260 ? 0x80000000u : static_cast<std::uint32_t>(r)),
                           le64(r == 170 ? static_cast<std::uint64_t>(-123456789012345LL) : static_cast<std::uint64_t>(r) * 10000),
                           le32(kJulianDay2000 + static_cast<std::uint32_t>(r)) + le32(r == 210 ? 3723000u : 0u),
                           le64(ratioBits), r == 130 ? std::string(20, 't') : "t" + std::to_string(r)});
        }
        foxPro.write(in.file("latefox.dbf"));

        // Numbers whose widest text comes late from digits that print longer than they are
        // stored (no digit before the point, an exponent, more digits than a double keeps),
        // after many that print shorter (trailing zeros, leading zeros, a plus sign).
        DbfBuilder numbers(0x03);
        numbers.field("P", 'N', 8, 2).field("E", 'N', 10, 2).field("L", 'N', 20, 2).field("C", 'N', 10)
            .field("R", 'F', 12, 6);  // one-letter captions, narrower than the values
        for (int r = 0; r < 300; ++r)
            numbers.record({r == 200 ? ".75" : "1.50", r == 210 ? "1e5" : "12.00", r == 220 ? "1234567890123456" : "7.25",
                            r == 230 ? "-1234" : (r % 2 ? "+0042" : "ab"), r == 240 ? "0.000012" : "00.5"});
        numbers.write(in.file("latenumbers.dbf"));

        // A Paradox table whose widest title fills its field (no NUL) and whose longest memo
        // lies in the blob file, after memos held in the record, with blobs that fail to read
        // (a block that is not one, a negative length) and stay empty.
        ParadoxBlobFileBuilder blobs;
        const std::uint32_t longMemo = blobs.addSingleBlob({Bytes(300, 'm')});
        const std::uint32_t block = blobs.addSuballocatedBlock({SubBlob(Bytes(100, 'k'))});
        ParadoxTableBuilder paradox;
        paradox.field(kAlpha, 20, "Title").field(kMemo, 15, "Notes");
        std::vector<std::vector<Bytes>> page;
        for (int r = 0; r < 300; ++r) {
            Bytes notes;
            if (r % 30 == 0) notes = blobField(5, text("ab"), 0, 2, 1);
            if (r == 200) notes = blobField(5, text("mmmmm"), longMemo, 300, 1);
            if (r == 220) notes = blobField(5, text("bad"), 0x0700FF, 5000, 1);
            if (r == 240) notes = blobField(5, text("kkkkk"), block, 100, 1);
            if (r == 270) notes = blobField(5, text("neg"), block, -1, 1);
            page.push_back({r == 260 ? Bytes(20, 'a') : text("t" + std::to_string(r)), notes});
            if (page.size() == 50) {
                paradox.page(page);
                page.clear();
            }
        }
        paradox.write(in.file("latepx.db"));
        blobs.write(in.file("latepx.mb"));
    }
    TempDir in;
};

struct ChunkCase {
    const char* name;
    std::size_t chunkRecords;
    int jobs;
    std::size_t surveyParts;  // 0: one per core
};

class ChunkedConversionSizes : public ChunkedConversion, public ::testing::WithParamInterface<ChunkCase> {};

constexpr const char* kFormats[] = {"text", "html", "xml", "excel", "csv", "sqlite", "xlsx"};

TEST_P(ChunkedConversionSizes, EveryFormatGivesTheBytesLinesAndLogOfTheWholeTable) {
    const ChunkCase& c = GetParam();
    for (const char* format : kFormats) {
        SCOPED_TRACE(format);
        const RunResult whole = convert(in.path(), format, 0);
        const RunResult chunked = convert(in.path(), format, c.chunkRecords, c.jobs, c.surveyParts);
        EXPECT_EQ(chunked.console, whole.console);
        // Tables converted at once log as they go: which entries, not their order across tables.
        std::vector<std::string> chunkedLog = chunked.log;
        std::vector<std::string> wholeLog = whole.log;
        if (c.jobs > 1) {
            std::sort(chunkedLog.begin(), chunkedLog.end());
            std::sort(wholeLog.begin(), wholeLog.end());
        }
        EXPECT_EQ(chunkedLog, wholeLog);
        ASSERT_EQ(chunked.files.size(), whole.files.size());
        for (const auto& [name, contents] : whole.files) {
            const auto found = chunked.files.find(name);
            ASSERT_NE(found, chunked.files.end()) << name;
            EXPECT_TRUE(found->second == contents) << name << " differs";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChunkedConversionSizes,
                         ::testing::Values(ChunkCase{"OneRecord", 1, 1, 0}, ChunkCase{"ThreeRecords", 3, 1, 0},
                                           ChunkCase{"ThreeRecordsTwoJobs", 3, 2, 0},
                                           ChunkCase{"LargerThanTheTables", 65536, 1, 0},
                                           // The widths surveyed in parts read at once, more
                                           // parts than some tables have records or blocks.
                                           ChunkCase{"OneRecordOnePart", 1, 1, 1},
                                           ChunkCase{"ThreeRecordsTwoParts", 3, 1, 2},
                                           ChunkCase{"OneRecordFiveParts", 1, 1, 5},
                                           ChunkCase{"ThreeRecordsTwoJobsThreeParts", 3, 2, 3},
                                           ChunkCase{"LargerThanTheTablesFourParts", 65536, 1, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

std::size_t countOf(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

// Chunks large enough for their rows to be formatted on two threads in turns, and a last chunk
// too small for it; dates repeat across the blocks of each thread.
TEST(ChunkedConversionInTurns, TheDisplayFormatsGiveTheBytesOfTheWholeTable) {
    TempDir in;
    DbfBuilder table(0x03);
    table.field("NAME", 'C', 24).field("PRICE", 'N', 9, 2).field("PAID", 'L', 1).field("BORN", 'D', 8);
    for (int r = 0; r < 12000; ++r)
        table.record({"name " + std::to_string(r) + (r % 97 == 0 ? " & <x>\"" : ""), std::to_string(r % 1000) + ".5",
                      r % 3 ? "T" : "F", "19" + std::to_string(50 + r % 40) + "0" + std::to_string(1 + r % 9) + "15"},
                     r % 101 == 0);
    table.write(in.file("many.dbf"));
    for (const char* format : {"html", "xml"}) {
        SCOPED_TRACE(format);
        const RunResult whole = convert(in.path(), format, 0);
        for (const std::size_t chunkRecords : {std::size_t{5000}, std::size_t{65536}}) {
            const RunResult chunked = convert(in.path(), format, chunkRecords);
            EXPECT_EQ(chunked.console, whole.console);
            ASSERT_EQ(chunked.files.size(), whole.files.size());
            for (const auto& [name, contents] : whole.files) {
                const auto found = chunked.files.find(name);
                ASSERT_NE(found, chunked.files.end()) << name;
                EXPECT_TRUE(found->second == contents) << name << " differs with chunks of " << chunkRecords;
            }
        }
    }
}

TEST_F(ChunkedConversion, TheLiveRecordsAreExportedInOrderAcrossTheChunks) {
    const RunResult run = convert(in.file("orders.dbf"), "csv", 3);
    ASSERT_EQ(run.files.count("orders.csv"), 1u);
    const std::string& csv = run.files.at("orders.csv");
    // 14 records less the three deleted.
    EXPECT_EQ(countOf(csv, "name "), 11u) << csv;
    EXPECT_LT(csv.find("name 12"), csv.find("name 13"));
    EXPECT_EQ(countOf(csv, "second line"), 4u) << csv;
}

TEST_F(ChunkedConversion, AWorkbookCutsItsLongMemoAndPlacesEveryPictureAcrossTheChunks) {
    const RunResult orders = convert(in.file("orders.dbf"), "xlsx", 3);
    ASSERT_EQ(orders.log.size(), 1u);
    // The thirteenth record is the eleventh live one: row 12 under the header.
    EXPECT_NE(orders.log[0].find("Text of 40000 characters cut to 32767 in worksheet \"orders\", row 12, column 6"),
              std::string::npos)
        << orders.log[0];
    const RunResult pictures = convert(in.file("biolife.db"), "xlsx", 3);
    ASSERT_EQ(pictures.files.count("biolife.xlsx"), 1u);
    const std::string& parts = pictures.files.at("biolife.xlsx");
    EXPECT_EQ(countOf(parts, "xl/media/image"), 28u) << parts;
    EXPECT_EQ(countOf(parts, "xl/drawings/drawing1.xml "), 1u) << parts;
}

TEST_F(ChunkedConversion, TheErrorsOfADamagedTableAreLoggedOnceWhateverThePassesBeforeTheLoad) {
    const RunResult whole = convert(in.file("hercules_cut.db"), "text", 0);
    ASSERT_GT(whole.log.size(), 2u);
    EXPECT_NE(whole.log.front().find("TTabrix"), std::string::npos) << whole.log.front();
    // The text export reads the table three times (first records, widths, the load proper).
    const RunResult text = convert(in.file("hercules_cut.db"), "text", 3);
    EXPECT_EQ(text.log, whole.log);
    EXPECT_EQ(text.files, whole.files);
}

TEST_F(ChunkedConversion, AnExportThatCannotBeWrittenFollowsTheWholeLoad) {
    TempDir out;
    fs::create_directories(out.file("orders.txt"));  // the target exists as a directory
    std::ostringstream stream;
    ConsoleDriver driver(stream, false, false);
    ConsoleWriter console(false, driver);
    CapturedLog log;
    BatchOptions options{{in.file("orders.dbf")}, out.path(), "text", false, 1};
    options.chunkRecords = 3;
    ASSERT_EQ(runBatch(console, options).end, BatchEnd::TablesFailed);
    const std::string text = stream.str();
    const std::size_t loaded = text.find("loading done\n");
    const std::size_t target = text.find(out.file("orders.txt") + "\n");
    const std::size_t failed = text.find(in.file("orders.dbf") + " Export Error. Can't create the export output file: " +
                                         out.file("orders.txt") + ": Is a directory\n");
    ASSERT_NE(loaded, std::string::npos) << text;
    EXPECT_LT(loaded, target);
    EXPECT_LT(target, failed);
    EXPECT_NE(failed, std::string::npos) << text;
    EXPECT_NE(text.find("14 of 14 records"), std::string::npos) << text;
    ASSERT_FALSE(log.entries().empty());
    EXPECT_NE(log.entries().back().find("T_console"), std::string::npos) << log.entries().back();
}

}  // namespace
}  // namespace korvane::test
