#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "batch/console_writer.h"
#include "batch/run_batch.h"
#include "common/byte_order.h"
#include "dbase/dbf_table.h"
#include "loading/memory_table.h"
#include "support/batch_summary_text.h"
#include "support/closing_lines.h"
#include "support/dbf_builder.h"
#include "support/files.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {
namespace fs = std::filesystem;

std::size_t countOf(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

// The live records of a dBase table, as an export shows them.
std::size_t dbaseRecords(const std::string& path) {
    DbfTable dbf;
    dbf.setTableName(path);
    dbf.open();
    std::size_t count = 0;
    for (dbf.first(); !dbf.eof(); dbf.next()) ++count;
    return count;
}

// A batch run with its console output caught.
struct BatchRun {
    BatchEnd end = BatchEnd::NoInput;
    std::string out;
};

BatchRun runBatch(const std::string& input, const std::string& output, const std::string& format, int jobs = 1) {
    std::ostringstream stream;
    ConsoleDriver driver(stream, false, false);
    ConsoleWriter console(false, driver);
    BatchRun run;
    run.end = runBatch(console, BatchOptions{{input}, output, format, false, jobs}).end;
    run.out = stream.str();
    return run;
}

// Checks that the pieces appear in the text in this order.
void expectInOrder(const std::string& text, const std::vector<std::string>& pieces) {
    std::size_t at = 0;
    for (const std::string& piece : pieces) {
        const std::size_t found = text.find(piece, at);
        ASSERT_NE(found, std::string::npos) << "missing in order: " << piece << "\n--- output ---\n" << text;
        at = found + piece.size();
    }
}

// dBase tables a.dbf and c.DBF, a Paradox table b.db with its blob file, and d.dbf, which
// is no table at all.
class BatchDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        copyTestData("dbase/dbase_31.dbf", in.file("a.dbf"));
        copyTestData("paradox/CUSTOMER.DB", in.file("b.db"));
        copyTestData("paradox/CUSTOMER.MB", in.file("b.mb"));
        copyTestData("dbase/cp1251.dbf", in.file("c.DBF"));
        writeFile(in.file("d.dbf"), std::string(300, '\x7F'));
        fs::create_directories(out.path());
    }
    TempDir in;
    TempDir out;
};

TEST_F(BatchDirectory, DbaseTablesComeFirstAndADamagedTableIsReportedAndSkipped) {
    const BatchRun run = runBatch(in.path(), out.path(), "html");
    ASSERT_EQ(run.end, BatchEnd::TablesFailed);
    expectInOrder(run.out, {
                               "Export Format: html\n",
                               in.file("a.dbf") + "\n", "loading done\n", out.file("a.html") + "\n", "export done\n\n",
                               in.file("c.DBF") + "\n", "loading done\n", out.file("c.html") + "\n", "export done\n\n",
                               in.file("d.dbf") + "\n" + in.file("d.dbf") + " Unsupported database file. ",
                               in.file("b.db") + "\n", "loading done\n", out.file("b.html") + "\n", "export done\n\n",
                               "Tables: 3 converted (0 with errors), 1 refused, 0 not exported; ",
                               closingLines(),
                           });
    EXPECT_EQ(countOf(run.out, "loading done"), 3u);
    EXPECT_EQ(countOf(run.out, "Export Error."), 0u);
    // Header row, sizing row and one row per live record.
    EXPECT_EQ(countOf(readFile(out.file("a.html")), "<TR>"), dbaseRecords(in.file("a.dbf")) + 2);
    EXPECT_EQ(countOf(readFile(out.file("c.html")), "<TR>"), dbaseRecords(in.file("c.DBF")) + 2);
    EXPECT_GT(countOf(readFile(out.file("b.html")), "<TR>"), 2u);
    EXPECT_FALSE(fs::exists(out.file("d.html")));
}

TEST_F(BatchDirectory, EveryFormatWritesItsOwnExtension) {
    for (const auto& [format, extension] : std::vector<std::pair<std::string, std::string>>{
             {"html", ".html"}, {"excel", ".xls"}, {"text", ".txt"}, {"xml", ".xml"}}) {
        TempDir target;
        runBatch(in.path(), target.path(), format);
        for (const char* table : {"a", "b", "c"})
            EXPECT_TRUE(fs::exists(target.file(table + extension))) << format << " " << table;
        if (format == "xml") {
            EXPECT_TRUE(fs::exists(target.file("b.xsl")));
        }
    }
}

TEST_F(BatchDirectory, AnExistingOutputFileTakesEveryTableUnderTheFormatsExtension) {
    const std::string target = out.file("out.dat");
    writeFile(target, "old");
    const BatchRun run = runBatch(in.file("b.db"), target, "xml");
    expectInOrder(run.out, {in.file("b.db") + "\n", "loading done\n", target + "\n", "export done\n"});
    EXPECT_EQ(readFile(target), "old");
    EXPECT_NE(readFile(out.file("out.xml")).find("<CACHE>"), std::string::npos);
    EXPECT_TRUE(fs::exists(out.file("out.xsl")));
}

TEST_F(BatchDirectory, AFailedExportIsReportedAndTheRunGoesOn) {
    fs::create_directories(out.file("a.txt"));  // the target exists as a directory
    const BatchRun run = runBatch(in.path(), out.path(), "text");
    expectInOrder(run.out, {in.file("a.dbf") + "\n", "loading done\n", out.file("a.txt") + "\n",
                            in.file("a.dbf") + " Export Error. Can't create the export output file: " +
                                out.file("a.txt") + ": Is a directory\n",
                            "export done\n\n", in.file("c.DBF") + "\n",
                            out.file("c.txt") + "\n", "export done\n"});
    EXPECT_TRUE(fs::exists(out.file("c.txt")));
}

// Every file under root, relative path to contents, with dir in the contents read as "<dir>".
std::map<std::string, std::string> filesUnder(const std::string& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::string contents = readFile(entry.path().string());
        for (std::size_t at = contents.find(root); at != std::string::npos; at = contents.find(root, at))
            contents.replace(at, root.size(), "<dir>");
        files[fs::relative(entry.path(), root).string()] = std::move(contents);
    }
    return files;
}

TEST_F(BatchDirectory, ManyJobsPrintAndWriteWhatOneJobDoes) {
    // b.dbf and b.db would both go to b.<ext>: each keeps its own extension instead.
    copyTestData("dbase/dbase_31.dbf", in.file("b.dbf"));
    for (const char* format : {"html", "text"}) {
        SCOPED_TRACE(format);
        TempDir one;
        TempDir many;
        BatchRun sequential = runBatch(in.path(), one.path(), format, 1);
        const BatchRun parallel = runBatch(in.path(), many.path(), format, 3);
        for (std::size_t at = sequential.out.find(one.path()); at != std::string::npos;
             at = sequential.out.find(one.path(), at))
            sequential.out.replace(at, one.path().size(), many.path());
        EXPECT_EQ(withSecondsMasked(parallel.out), withSecondsMasked(sequential.out));
        const auto written = filesUnder(many.path());
        EXPECT_EQ(written, filesUnder(one.path()));
        const std::string extension = format == std::string("html") ? ".html" : ".txt";
        for (const std::string name : {"a", "c", "b.db", "b.dbf"}) EXPECT_EQ(written.count(name + extension), 1u) << name;
        EXPECT_EQ(written.size(), 4u);
    }
}

TEST(Batch, ATableWithoutPagesGivesAnExportWithTheHeaderOnly) {
    TempDir dir;
    // A Paradox table cut back to its header: no data pages at all.
    const std::string table = readFile(testDataPath("paradox/CUSTOMER.DB"));
    const std::size_t headerSize = bytes::le16(reinterpret_cast<const std::uint8_t*>(table.data()) + 2);
    writeFile(dir.file("in/empty.db"), table.substr(0, headerSize));
    const BatchRun run = runBatch(dir.file("in/empty.db"), dir.path(), "html");
    expectInOrder(run.out, {"loading done\n", dir.file("empty.html") + "\n", "export done\n"});
    const std::string html = readFile(dir.file("empty.html"));
    EXPECT_EQ(countOf(html, "<TR>"), 2u);
    EXPECT_NE(html.find("CLASS=Style0"), std::string::npos);
}

TEST(Batch, AFileOfAnotherKindIsRefusedWithItsReason) {
    TempDir dir;
    writeFile(dir.file("notes.txt"), "not a table");
    const BatchRun run = runBatch(dir.file("notes.txt"), dir.file("out"), "html");
    EXPECT_EQ(run.end, BatchEnd::TablesFailed);
    expectInOrder(run.out, {"Export Format: html\n", dir.file("notes.txt") + "\n",
                            dir.file("notes.txt") +
                                " Unsupported database file. Its name ends neither in .db (Paradox) nor in .dbf (dBase).\n",
                            "Tables: 0 converted (0 with errors), 1 refused, 0 not exported; 0 records; ",
                            closingLines()});
    EXPECT_EQ(run.out.find("loading done"), std::string::npos);
}

TEST(Batch, NoTableFoundPrintsNothing) {
    TempDir dir;
    const BatchRun run = runBatch(dir.file("missing"), dir.path(), "html");
    EXPECT_EQ(run.end, BatchEnd::NoInput);
    EXPECT_EQ(run.out, "");
}

TEST(ExportTargetName, DirectoryFileAndOtherPaths) {
    TempDir dir;
    fs::create_directories(dir.file("out"));
    writeFile(dir.file("file.dat"), "");
    EXPECT_EQ(exportTargetName("excel", "/data/orders.db", dir.file("out")), dir.file("out/orders.xls"));
    EXPECT_EQ(exportTargetName("excel", "/data/orders.db", dir.file("out/")), dir.file("out/orders.xls"));
    EXPECT_EQ(exportTargetName("text", "ORDERS.DBF", dir.file("out")), dir.file("out/ORDERS.txt"));
    EXPECT_EQ(exportTargetName("xml", "/data/orders.db", dir.file("file.dat")), dir.file("file.dat"));
    EXPECT_EQ(exportTargetName("html", "/data/orders.db", dir.file("nothing/x.htm")), dir.file("nothing/x.htm"));
}

// The built program, from the command line to the files and the exit code: started in
// directory, its settings in home, no colours, both output streams caught together.
ProgramRun runIn(const std::string& directory, const std::vector<std::string>& args, const std::string& home) {
    ProgramLaunch launch;
    launch.args = args;
    launch.workingDir = directory;
    launch.environment = {{"KORVANE_HOME", home}, {"NO_COLOR", "1"}};
    launch.errorIntoOutput = true;
    launch.capturedDir = home;
    fs::create_directories(home);
    const ProgramRun run = runProgram(launch);
    if (!run.started) ADD_FAILURE() << run.err;
    return run;
}

TEST_F(BatchDirectory, TheProgramTakesRelativePathsFromTheCurrentDirectory) {
    TempDir work;
    fs::copy(in.path(), work.file("tables"));
    const ProgramRun run = runIn(work.path(), {"-c", "-e", "-i", "tables", "-o", "out", "-f", "excel"}, work.file("home"));
    EXPECT_EQ(run.exitCode, 3) << run.out;  // d.dbf is refused
    for (const char* file : {"out/a.xls", "out/b.xls", "out/c.xls"}) EXPECT_TRUE(fs::exists(work.file(file))) << file;
    EXPECT_NE(run.out.find("tables/d.dbf Unsupported database file. "), std::string::npos) << run.out;
}

TEST_F(BatchDirectory, AnUnknownFormatIsAUsageErrorAndNothingIsExported) {
    const ProgramRun run = runIn(in.path(), {"-c", "-e", "-i", ".", "-o", out.path(), "-f", "PDF"}, out.file("home"));
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.out.find("Unknown OUTPUT format: pdf (one of "), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Export Format:"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(out.file("b.txt")));
}

// The program over the directory in each data format: every table that loads gets its file,
// which an independent reader opens with every record of the table.
TEST_F(BatchDirectory, TheDataFormatsWriteOneReadableFilePerTable) {
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    const std::string count =
        "import csv, sqlite3, sys, openpyxl\n"
        "path, kind, table = sys.argv[1:]\n"
        "if kind == 'csv': print(len(list(csv.reader(open(path, newline='', encoding='utf-8')))) - 1)\n"
        "elif kind == 'xlsx': print(openpyxl.load_workbook(path).worksheets[0].max_row - 1)\n"
        "else: print(sqlite3.connect(path).execute('SELECT count(*) FROM \"%s\"' % table).fetchone()[0])\n";
    writeFile(out.file("count.py"), count);
    for (const std::string format : {"csv", "xlsx", "sqlite"}) {
        SCOPED_TRACE(format);
        TempDir target;
        const ProgramRun run = runIn(in.path(), {"-c", "-e", "-q", "-i", ".", "-o", target.path(), "-f", format},
                                     out.file("home"));
        EXPECT_EQ(run.exitCode, 3) << run.out;  // d.dbf is refused
        for (const char* table : {"a", "c"}) {
            const std::string file = target.file(std::string(table) + "." + format);
            const std::string source = in.file(std::string(table) + (std::string(table) == "a" ? ".dbf" : ".DBF"));
            const CommandResult read =
                runCommand(python + " '" + out.file("count.py") + "' '" + file + "' " + format + " " + table);
            EXPECT_EQ(read.output, std::to_string(dbaseRecords(source)) + "\n") << file;
        }
        EXPECT_TRUE(fs::exists(target.file("b." + format)));
        EXPECT_FALSE(fs::exists(target.file("d." + format)));
    }
}

// With --deleted the deleted records are exported too, each record's state in a last column;
// read in chunks or whole, the file is the same.
TEST(Batch, DeletedRecordsAreExportedWithTheirStateWhenAskedFor) {
    TempDir dir;
    DbfBuilder builder(0x03);
    builder.field("NAME", 'C', 6).record({"kept"}).record({"gone"}, true).record({"last"});
    builder.write(dir.file("t.dbf"));
    std::map<std::size_t, std::string> byChunk;
    for (const std::size_t chunkRecords : {std::size_t{0}, std::size_t{1}}) {
        TempDir out;
        std::ostringstream stream;
        ConsoleDriver driver(stream, false, false);
        ConsoleWriter console(false, driver);
        BatchOptions options{{dir.file("t.dbf")}, out.path(), "csv", false, 1};
        options.includeDeleted = true;
        options.chunkRecords = chunkRecords;
        EXPECT_EQ(runBatch(console, options).end, BatchEnd::Clean) << stream.str();
        byChunk[chunkRecords] = readFile(out.file("t.csv"));
    }
    EXPECT_EQ(byChunk[0], "NAME,_deleted\r\nkept,false\r\ngone,true\r\nlast,false\r\n");
    EXPECT_EQ(byChunk[1], byChunk[0]);

    TempDir out;
    std::ostringstream stream;
    ConsoleDriver driver(stream, false, false);
    ConsoleWriter console(false, driver);
    EXPECT_EQ(runBatch(console, BatchOptions{{dir.file("t.dbf")}, out.path(), "csv", false, 1}).end, BatchEnd::Clean);
    EXPECT_EQ(readFile(out.file("t.csv")), "NAME\r\nkept\r\nlast\r\n") << "without the switch, as before";
}

}  // namespace
}  // namespace korvane::test

namespace korvane::test {
namespace {

// What a rescue must hear of, said on the console once per table, chunked or loaded whole:
// a file that ends before the records its header states ends its progress line saying so,
// and a memo file that values need but that is missing is named with the reason.
TEST(BatchRescue, AShortFileAndAMissingMemoFileAreSaidOnce) {
    TempDir in;
    TempDir out;
    DbfBuilder shortTable;
    shortTable.field("N", 'N', 4).storedRecordCount(10);
    for (int i = 1; i <= 3; ++i) shortTable.record({std::to_string(i)});
    shortTable.write(in.file("short.dbf"));
    DbfBuilder memoTable(0x83);
    memoTable.field("NAME", 'C', 3).field("NOTE", 'M', 10);
    for (int i = 1; i <= 4; ++i) memoTable.record({"n", "         " + std::to_string(i)});
    memoTable.write(in.file("memo.dbf"));
    for (const std::size_t chunkRecords : {std::size_t{0}, BatchOptions::kChunkRecords}) {
        SCOPED_TRACE(chunkRecords);
        for (const char* table : {"short.dbf", "memo.dbf"}) {
            std::ostringstream stream;
            ConsoleDriver driver(stream, false, false);
            ConsoleWriter console(false, driver);
            BatchOptions options{{in.file(table)}, out.path(), "csv", false, 1};
            options.chunkRecords = chunkRecords;
            EXPECT_EQ(runBatch(console, options).end, BatchEnd::TablesFailed) << "a table with a problem";
            const std::string text = stream.str();
            if (std::string(table) == "short.dbf") {
                expectInOrder(text, {in.file(table) + "\n", "3 of 10 records: the file ends there loading done\n",
                                     out.file("short.csv") + "\n", "export done\n"});
                EXPECT_EQ(countOf(text, "100%"), 0u) << text;
                EXPECT_EQ(readFile(out.file("short.csv")), "N\r\n1\r\n2\r\n3\r\n");
            } else {
                const std::string said = in.file("memo.dbt") +
                                         " cannot be read (No such file or directory): the values kept in it are left empty.\n";
                expectInOrder(text, {"4 of 4 records, 100% loading done\n", said, out.file("memo.csv") + "\n", "export done\n"});
                EXPECT_EQ(countOf(text, "cannot be read"), 1u) << text;
            }
        }
    }
}

}  // namespace
}  // namespace korvane::test
