/*
 * Tests the choice of a single database as output at two levels. The DatabaseOutput tests call
 * namesDatabaseFile and writesOneDatabase directly with made-up paths and listings. The
 * ConvertIntoOneDatabase tests run the whole program in a temporary working folder, then query the
 * SQLite file or search the PostgreSQL script it wrote. Their inputs are relative names, because
 * the catalog and the messages are expected to repeat the paths as they were given.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch/database_output.h"
#include "support/files.h"
#include "support/program_run.h"
#include "support/sqlite_answer.h"
#include "support/temp_dir.h"

// A batch whose output names one database: which runs write one, and what the console and
// the files say of it.
namespace korvane::test {
namespace {
namespace fs = std::filesystem;

// Exit codes of the program: the first for a command line it refuses, the second for a run in
// which at least one table failed.
constexpr int kUsageError = 1;
constexpr int kTablesFailed = 3;
const std::string kTable = "dbase/dbase_31.dbf";  // 77 records
const std::string kParadoxTable = "paradox/CUSTOMER.DB";

// The result of findExportFormat is dereferenced at once, so the name must be one it knows.
const ExportFormatInfo& format(std::string_view name) { return *findExportFormat(name); }

TEST(DatabaseOutput, ADatabaseFileOfTheFormatIsOneFileExistingOrNot) {
    TempDir dir;
    fs::create_directories(dir.file("folder.sqlite"));
    struct Case {
        std::string output;
        std::string_view format;
        bool database;
    };
    // The extension has to belong to the chosen format, in upper or lower case: new.sql counts for
    // pgsql but not for sqlite. A csv file is no database, an existing folder stays a folder
    // whatever its name, and a bare .sqlite has no name before the extension.
    const std::vector<Case> cases = {
        {dir.file("new.sqlite"), "sqlite", true}, {dir.file("NEW.SQLITE"), "sqlite", true},
        {dir.file("new.sql"), "pgsql", true},     {dir.file("new.sql"), "sqlite", false},
        {dir.file("new.sqlite"), "pgsql", false}, {dir.file("new.csv"), "csv", false},
        {dir.file("folder.sqlite"), "sqlite", false}, {".sqlite", "sqlite", false},
    };
    for (const Case& c : cases) EXPECT_EQ(namesDatabaseFile(c.output, format(c.format)), c.database) << c.output;
}

TEST(DatabaseOutput, AFolderOrSeveralTablesGoIntoOneDatabase) {
    TempDir dir;
    fs::create_directories(dir.file("in"));
    // The listings are written by hand, so the tables need not exist; only the folder in is
    // created.
    const InputListing one{{{dir.file("in/a.dbf"), ""}}, {}};
    const InputListing two{{{dir.file("in/a.dbf"), ""}, {dir.file("in/b.db"), ""}}, {}};
    const std::string sqlite = dir.file("all.sqlite");
    // The same one-table listing gives both answers here: false when the table itself was named,
    // true when the folder holding it was. What the user typed decides, not just the number of
    // tables found.
    EXPECT_FALSE(writesOneDatabase(sqlite, format("sqlite"), {dir.file("in/a.dbf")}, one));
    EXPECT_TRUE(writesOneDatabase(sqlite, format("sqlite"), {dir.file("in")}, one));
    EXPECT_TRUE(writesOneDatabase(sqlite, format("sqlite"), {dir.file("in/a.dbf"), dir.file("in/b.db")}, two));
    // Standard output can take a pgsql script but not a SQLite file.
    EXPECT_TRUE(writesOneDatabase("-", format("pgsql"), {dir.file("in")}, one));
    EXPECT_FALSE(writesOneDatabase("-", format("sqlite"), {dir.file("in")}, one));
    EXPECT_FALSE(writesOneDatabase(dir.file("out"), format("sqlite"), {dir.file("in")}, two));
    EXPECT_FALSE(writesOneDatabase(dir.file("all.csv"), format("csv"), {dir.file("in")}, two));
}

// Gives each test a fresh working folder and runs the program inside it, so arguments can be short
// relative names. Captured output has a folder of its own and does not mix with the inputs and
// results.
class ConvertIntoOneDatabase : public ::testing::Test {
protected:
    ProgramRun korvane(const std::vector<std::string>& args) {
        ProgramLaunch launch;
        launch.args = args;
        launch.workingDir = dir.path();
        launch.environment = withoutDisplay();
        launch.environment["KORVANE_HOME"] = dir.file("home");
        launch.environment["NO_COLOR"] = "1";
        launch.capturedDir = captured.path();
        return runProgram(launch);
    }
    std::string file(const std::string& name) const { return dir.file(name); }

    TempDir dir;
    TempDir captured;
};

TEST_F(ConvertIntoOneDatabase, AFolderGoesIntoOneSqliteFileWithItsCatalog) {
    // Both files would give a table named t, so the second one stored becomes t_2. The one-byte
    // bad.dbf cannot be read: it makes the exit code 3 and the count 2 of 3, yet still gets a
    // catalog row, with the reason and no table name.
    copyTestData(kTable, file("in/t.dbf"));
    copyTestData(kParadoxTable, file("in/t.db"));
    writeFile(file("in/bad.dbf"), "x");
    const ProgramRun r = korvane({"-c", "-e", "-f", "sqlite", "-i", "in", "-o", "all.sqlite"});
    EXPECT_EQ(r.exitCode, kTablesFailed);
    EXPECT_NE(r.out.find("all.sqlite, table t_2\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("all.sqlite holds 2 of the 3 tables, and the catalog korvane_tables\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("Left out: in/bad.dbf (Invalid DBF file.)\n"), std::string::npos) << r.err;
    ASSERT_TRUE(fs::is_regular_file(file("all.sqlite")));
    EXPECT_EQ(sqliteAnswer(file("all.sqlite"), "SELECT table_name, source_path, kind, records, deleted_records, result, "
                                               "reason FROM korvane_tables"),
              "NULL|in/bad.dbf|dBase|NULL|NULL|refused|Invalid DBF file.\n"
              "t|in/t.dbf|dBase|77|0|converted|NULL\n"
              "t_2|in/t.db|Paradox|20|NULL|converted|NULL\n");
    // The rows really stored have to match the 77 the catalog claims.
    EXPECT_EQ(sqliteAnswer(file("all.sqlite"), "SELECT count(*) FROM t"), "77\n");
}

TEST_F(ConvertIntoOneDatabase, ASingleTableIntoANewDatabaseFileIsThatFile) {
    copyTestData(kTable, file("t.dbf"));
    const ProgramRun r = korvane({"-c", "-e", "-q", "-f", "sqlite", "-i", "t.dbf", "-o", "new.sqlite"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(fs::is_regular_file(file("new.sqlite")));
    // The table is the only entry in the schema: a single named table gets no korvane_tables
    // catalog, unlike a folder.
    EXPECT_EQ(sqliteAnswer(file("new.sqlite"), "SELECT name FROM sqlite_master"), "t\n");
}

TEST_F(ConvertIntoOneDatabase, AFolderIntoStandardOutputIsOneScript) {
    copyTestData(kTable, file("in/a.dbf"));
    copyTestData(kTable, file("in/b.dbf"));
    const ProgramRun r = korvane({"-c", "-e", "-q", "-f", "pgsql", "-i", "in", "-o", "-"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The script has to begin at the first byte, so -q must keep the banner off standard output,
    // where psql would otherwise read it as part of the script.
    EXPECT_EQ(r.out.rfind("\\set ON_ERROR_STOP on\n", 0), 0u);
    EXPECT_NE(r.out.find("CREATE TABLE \"a\""), std::string::npos);
    EXPECT_NE(r.out.find("CREATE TABLE \"b\""), std::string::npos);
    EXPECT_NE(r.out.find("CREATE TABLE \"korvane_tables\""), std::string::npos);
    // In psql, \. ends the rows of a COPY, so the last data block has to be closed before the
    // commit.
    EXPECT_TRUE(r.out.ends_with("\\.\nCOMMIT;\n"));
    // A second BEGIN; would put the first and last match at different places; the tables and the
    // catalog share one transaction.
    EXPECT_EQ(r.out.find("BEGIN;"), r.out.rfind("BEGIN;"));
}

TEST_F(ConvertIntoOneDatabase, TheScriptSwitchesAreForPgsqlAndTheSchemaNeedsAName) {
    copyTestData(kTable, file("t.dbf"));
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // The last row names no format, so its message speaks of html, the default. It also shows that
    // --check does not excuse a switch that does not fit.
    const std::vector<Case> cases = {
        {{"-f", "csv", "--drop"}, "--drop is for PostgreSQL scripts (-f pgsql), not for -f csv"},
        {{"-f", "sqlite", "--schema", "s"}, "--schema is for PostgreSQL scripts (-f pgsql), not for -f sqlite"},
        {{"-f", "pgsql", "--schema"}, "No schema name has been specified after --schema"},
        {{"--check", "--drop"}, "--drop is for PostgreSQL scripts (-f pgsql), not for -f html"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"-c", "-e", "-q", "-i", "t.dbf", "-o", "out"};
        // The case's switches go last, which leaves --schema in the third row with nothing after
        // it.
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramRun r = korvane(args);
        EXPECT_EQ(r.exitCode, kUsageError) << c.error;
        // Matching at position 0 with the newline included pins the whole first line of standard
        // error, not just its beginning.
        EXPECT_EQ(r.err.rfind(c.error + "\n", 0), 0u) << r.err;
    }
}

}  // namespace
}  // namespace korvane::test
