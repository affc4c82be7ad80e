#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "batch/run_batch.h"
#include "batch/console_writer.h"
#include "common/byte_order.h"
#include "dbase/dbf.h"
#include "loading/memory_table.h"

namespace korvane {
namespace {
namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "korvane-batch-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& content) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::string testData(const std::string& name) { return std::string(KORVANE_TEST_DATA) + "/" + name; }

void copyTable(const std::string& from, const std::string& to) {
    fs::create_directories(fs::path(to).parent_path());
    fs::copy_file(testData(from), to, fs::copy_options::overwrite_existing);
}

std::size_t countOf(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

// The live records of a dBase table, as an export shows them.
std::size_t dbaseRecords(const std::string& path) {
    TDbf dbf;
    dbf.SetTableName(path);
    dbf.Open();
    std::size_t count = 0;
    for (dbf.First(); !dbf.Eof(); dbf.Next()) ++count;
    return count;
}

// A batch run with its console output caught.
struct BatchRun {
    bool found = false;
    std::string out;
};

BatchRun runBatch(const std::string& input, const std::string& output, const std::string& format) {
    std::ostringstream stream;
    ConsoleDriver driver(stream, false, false);
    T_console console(false, driver);
    BatchRun run;
    run.found = RunBatch(console, input, output, format, false);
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
        copyTable("dbase/dbase_31.dbf", in / "a.dbf");
        copyTable("paradox/CUSTOMER.DB", in / "b.db");
        copyTable("paradox/CUSTOMER.MB", in / "b.mb");
        copyTable("dbase/cp1251.dbf", in / "c.DBF");
        writeFile(in / "d.dbf", std::string(300, '\x7F'));
        fs::create_directories(out.path());
    }
    TempDir in;
    TempDir out;
};

TEST_F(BatchDirectory, DbaseTablesComeFirstAndADamagedTableIsReportedAndSkipped) {
    const BatchRun run = runBatch(in.path(), out.path(), "html");
    ASSERT_TRUE(run.found);
    expectInOrder(run.out, {
                               "Export Format: html\n",
                               in / "a.dbf" + "\n", "loading done\n", out / "a.html" + "\n", "export done\n\n",
                               in / "c.DBF" + "\n", "loading done\n", out / "c.html" + "\n", "export done\n\n",
                               in / "d.dbf" + "\n" + in / "d.dbf" + " Unsupported database file.\n",
                               in / "b.db" + "\n", "loading done\n", out / "b.html" + "\n", "export done\n\n",
                               "Please support us by linking ",
                           });
    EXPECT_EQ(countOf(run.out, "loading done"), 3u);
    EXPECT_EQ(countOf(run.out, "Export Error."), 0u);
    // Header row, sizing row and one row per live record.
    EXPECT_EQ(countOf(readFile(out / "a.html"), "<TR>"), dbaseRecords(in / "a.dbf") + 2);
    EXPECT_EQ(countOf(readFile(out / "c.html"), "<TR>"), dbaseRecords(in / "c.DBF") + 2);
    EXPECT_GT(countOf(readFile(out / "b.html"), "<TR>"), 2u);
    EXPECT_FALSE(fs::exists(out / "d.html"));
}

TEST_F(BatchDirectory, EveryFormatWritesItsOwnExtension) {
    for (const auto& [format, extension] : std::vector<std::pair<std::string, std::string>>{
             {"html", ".html"}, {"excel", ".xls"}, {"text", ".txt"}, {"xml", ".xml"}}) {
        TempDir target;
        runBatch(in.path(), target.path(), format);
        for (const char* table : {"a", "b", "c"})
            EXPECT_TRUE(fs::exists(target / (table + extension))) << format << " " << table;
        if (format == "xml") {
            EXPECT_TRUE(fs::exists(target / "b.xsl"));
        }
    }
}

TEST_F(BatchDirectory, AnExistingOutputFileTakesEveryTableUnderTheFormatsExtension) {
    const std::string target = out / "out.dat";
    writeFile(target, "old");
    const BatchRun run = runBatch(in / "b.db", target, "xml");
    expectInOrder(run.out, {in / "b.db" + "\n", "loading done\n", target + "\n", "export done\n"});
    EXPECT_EQ(readFile(target), "old");
    EXPECT_NE(readFile(out / "out.xml").find("<CACHE>"), std::string::npos);
    EXPECT_TRUE(fs::exists(out / "out.xsl"));
}

TEST_F(BatchDirectory, AFailedExportIsReportedAndTheRunGoesOn) {
    fs::create_directories(out / "a.txt");  // the target exists as a directory
    const BatchRun run = runBatch(in.path(), out.path(), "text");
    expectInOrder(run.out, {in / "a.dbf" + "\n", "loading done\n", out / "a.txt" + "\n",
                            in / "a.dbf" + " Export Error.\n", "export done\n\n", in / "c.DBF" + "\n",
                            out / "c.txt" + "\n", "export done\n"});
    EXPECT_TRUE(fs::exists(out / "c.txt"));
}

TEST(Batch, ATableWithoutPagesGivesAnExportWithTheHeaderOnly) {
    TempDir dir;
    // A Paradox table cut back to its header: no data pages at all.
    const std::string table = readFile(testData("paradox/CUSTOMER.DB"));
    const std::size_t headerSize = bytes::le16(reinterpret_cast<const std::uint8_t*>(table.data()) + 2);
    writeFile(dir / "in/empty.db", table.substr(0, headerSize));
    const BatchRun run = runBatch(dir / "in/empty.db", dir.path(), "html");
    expectInOrder(run.out, {"loading done\n", dir / "empty.html" + "\n", "export done\n"});
    const std::string html = readFile(dir / "empty.html");
    EXPECT_EQ(countOf(html, "<TR>"), 2u);
    EXPECT_NE(html.find("CLASS=Style0"), std::string::npos);
}

TEST(Batch, AFileOfAnotherKindIsNamedAndSkipped) {
    TempDir dir;
    writeFile(dir / "notes.txt", "not a table");
    const BatchRun run = runBatch(dir / "notes.txt", dir / "out", "html");
    EXPECT_TRUE(run.found);
    expectInOrder(run.out, {"Export Format: html\n", dir / "notes.txt" + "\n", "Please support us"});
    EXPECT_EQ(run.out.find("loading done"), std::string::npos);
    EXPECT_EQ(run.out.find("Unsupported"), std::string::npos);
}

TEST(Batch, NoTableFoundPrintsNothing) {
    TempDir dir;
    const BatchRun run = runBatch(dir / "missing", dir.path(), "html");
    EXPECT_FALSE(run.found);
    EXPECT_EQ(run.out, "");
}

TEST(ExportTargetName, DirectoryFileAndOtherPaths) {
    TempDir dir;
    fs::create_directories(dir / "out");
    writeFile(dir / "file.dat", "");
    EXPECT_EQ(ExportTargetName("excel", "/data/orders.db", dir / "out"), dir / "out/orders.xls");
    EXPECT_EQ(ExportTargetName("excel", "/data/orders.db", dir / "out/"), dir / "out/orders.xls");
    EXPECT_EQ(ExportTargetName("text", "ORDERS.DBF", dir / "out"), dir / "out/ORDERS.txt");
    EXPECT_EQ(ExportTargetName("xml", "/data/orders.db", dir / "file.dat"), dir / "file.dat");
    EXPECT_EQ(ExportTargetName("html", "/data/orders.db", dir / "nothing/x.htm"), dir / "nothing/x.htm");
}

// The built program, from the command line to the files and the exit code.
struct ProgramRun {
    int exitCode = -1;
    std::string out;
};

ProgramRun runProgram(const std::string& directory, const std::string& arguments, const std::string& home) {
    const std::string command = "cd '" + directory + "' && KORVANE_HOME='" + home + "' NO_COLOR=1 '" +
                                KORVANE_BINARY + "' " + arguments + " </dev/null 2>&1";
    ProgramRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, got);
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST_F(BatchDirectory, TheProgramTakesRelativePathsFromTheCurrentDirectoryAndEndsWithZero) {
    TempDir work;
    fs::copy(in.path(), work / "tables");
    const ProgramRun run = runProgram(work.path(), "-c -e -i tables -o out -f excel", work / "home");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    for (const char* file : {"out/a.xls", "out/b.xls", "out/c.xls"}) EXPECT_TRUE(fs::exists(work / file)) << file;
    EXPECT_NE(run.out.find("tables/d.dbf Unsupported database file."), std::string::npos) << run.out;
}

TEST_F(BatchDirectory, AnUnknownFormatIsExportedAsText) {
    const ProgramRun run = runProgram(in.path(), "-c -e -i . -o '" + out.path() + "' -f PDF", out / "home");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("Export Format: text\n"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::exists(out / "b.txt"));
}

}  // namespace
}  // namespace korvane
