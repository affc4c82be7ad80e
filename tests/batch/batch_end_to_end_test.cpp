/*
 * Lays tables out in a temporary folder, starts the built program there as a child process, and
 * compares its exit code, its two output streams and the files it leaves. Tests that need a
 * finished run go through the fixture's korvane(), which waits for the end and returns an Outcome.
 * Tests that interrupt a run use RunningProgram instead: they poll with eventually() until the run
 * has written what matters, send a signal, and then wait for the process before looking at the
 * files. Messages are matched down to their punctuation and line ends, so a change of wording in
 * the program shows up here.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

// POSIX leaves it to the program to declare this variable; RunningProgram copies it to build the
// child's environment.
extern char** environ;

#include "support/batch_summary_text.h"
#include "support/closing_lines.h"
#include "support/dbf_builder.h"
#include "support/files.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

// The built program run as a script runs it, one row per way a batch used to report success
// for work it did not do or to overwrite what it wrote: exit code, standard output, standard
// error and the files left behind.
namespace korvane::test {
namespace {
namespace fs = std::filesystem;

// Expected as soon as one table is refused, not exported, or exported with a problem, even when
// other tables of the same run went through.
constexpr int kTablesFailed = 3;
// Expected when the command line itself cannot be carried out, as opposed to a table that fails.
constexpr int kUsageError = 1;
const std::string kTable = "dbase/dbase_31.dbf";     // 77 records
const std::string kParadoxTable = "paradox/CUSTOMER.DB";
// Appended to an expected message and matched at position 0, this pins both where the message
// starts and where it ends, since the usage text must follow directly after a blank line.
const std::string kUsageStart = "\n\nUsage: korvane ";

// The exit code starts at -1, which no process that exits can report, as exit codes run from 0 to
// 255.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The unprivileged user the runs that need permissions to count are made as, when the
// tests run as root (whom no permission stops).
bool runsAsRoot() { return ::geteuid() == 0; }
// An absolute path, because canDropPrivileges() looks for it with fs::exists, which does not
// search PATH.
const char* const kSetpriv = "/usr/bin/setpriv";

// The test's folders are made for the test's user alone; the unprivileged runs make their
// output and settings folders in them.
void openToEveryone(const std::string& folder) { fs::permissions(folder, fs::perms::all); }

// GoogleTest builds a new fixture for each test, so every test starts with empty folders. The
// caught output has a folder of its own, which keeps it out of the folder whose contents the tests
// inspect.
class BatchEndToEnd : public ::testing::Test {
protected:
    // {dir} in an argument stands for the test's folder; runs start there.
    Outcome korvane(std::vector<std::string> args, bool unprivileged = false) {
        for (std::string& arg : args) {
            // The search starts over at the front after each replacement, so an argument may hold
            // the mark several times; it ends because the folder's path does not contain the mark
            // itself. The 5 is the length of "{dir}".
            for (std::size_t at = arg.find("{dir}"); at != std::string::npos; at = arg.find("{dir}"))
                arg.replace(at, 5, dir.path());
        }
        ProgramLaunch launch;
        launch.args = args;
        launch.workingDir = dir.path();
        launch.environment = withoutDisplay();
        // Settings and exception logs land inside the test's folder, so a run neither reads nor
        // changes those of the user who runs the tests.
        launch.environment["KORVANE_HOME"] = dir.file("home");
        launch.environment["NO_COLOR"] = "1";
        launch.capturedDir = captured.path();
        // A test run by an ordinary user is already bound by permissions, so the flag changes
        // nothing there and the program is started directly.
        if (unprivileged && runsAsRoot()) {
            openToEveryone(dir.path());
            openToEveryone(captured.path());
            launch.binary = kSetpriv;
            // setpriv reads its own switches first and takes what follows as the command to run,
            // so the program's path must come before its arguments. Clearing the groups matters
            // because root's supplementary groups could otherwise still grant access.
            launch.args = {"--reuid=65534", "--regid=65534", "--clear-groups", programPath()};
            launch.args.insert(launch.args.end(), args.begin(), args.end());
        }
        const ProgramRun run = runProgram(launch);
        // A check that does not stop the test: the Outcome is returned either way, and a failed
        // start is reported here with its reason.
        EXPECT_TRUE(run.started) << run.err;
        return {run.exitCode, run.out, run.err};
    }
    // Also true when there is nothing to drop. Tests that rely on a permission being denied ask
    // this first and skip otherwise, since root would pass the permission check and the expected
    // error would not come.
    bool canDropPrivileges() const { return !runsAsRoot() || fs::exists(kSetpriv); }
    std::string file(const std::string& name) const { return dir.file(name); }

    TempDir dir;
    TempDir captured;
};

// A pid that no process has now: a child's, once it has been waited for.
pid_t endedProcess() {
    // The child leaves through _exit so that it runs none of the exit handlers and flushes none of
    // the buffers it inherited from the test. Waiting for it is what frees the number: an ended
    // child that is not waited for still holds its pid.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST_F(BatchEndToEnd, EveryTableRefusedIsExitThreeWithTheReasonEvenWhenQuiet) {
    // One byte cannot hold a dBase header, which takes 32 bytes before its field list.
    writeFile(file("bad.dbf"), "x");
    const Outcome r = korvane({"-c", "-e", "-q", "-i", "bad.dbf", "-o", "o", "-f", "csv"});
    EXPECT_EQ(r.exitCode, kTablesFailed);
    EXPECT_EQ(r.out, "");
    // Compared as a whole, so -q must neither swallow the reason nor let a summary line through.
    EXPECT_EQ(r.err, "bad.dbf Unsupported database file. Invalid DBF file.\n");
    EXPECT_FALSE(fs::exists(file("o/bad.csv")));
}

TEST_F(BatchEndToEnd, ACleanRunGainsOnlyTheSummaryAndEndsWithZero) {
    copyTestData(kTable, file("t.dbf"));
    const Outcome r = korvane({"-c", "-e", "-i", "t.dbf", "-o", "o", "-f", "csv"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    // The time taken differs from run to run, so it is masked before the comparison. Searching for
    // one joined string proves that nothing stands between the end of the export, the summary and
    // the closing lines.
    EXPECT_NE(withSecondsMasked(r.out).find("export done\n\nTables: 1 converted (0 with errors), 0 refused, "
                                            "0 not exported; 77 records; <t> s\n" + closingLines()),
              std::string::npos)
        << r.out;
}

TEST_F(BatchEndToEnd, AReadOnlyOutputFolderIsAnExportErrorWithItsReason) {
    if (!canDropPrivileges()) GTEST_SKIP() << "root, and no setpriv to drop that";
    copyTestData(kTable, file("t.dbf"));
    fs::create_directories(file("ro"));
    // Everybody may list and enter the folder but nobody may write, its owner included. Opening
    // the parent folder for the unprivileged run does not undo this, because fs::permissions
    // changes just the path it is given.
    fs::permissions(file("ro"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const Outcome r = korvane({"-c", "-e", "-q", "-i", "t.dbf", "-o", "ro", "-f", "csv"}, true);
    EXPECT_EQ(r.exitCode, kTablesFailed);
    // The export's failure is logged, and the last line says where.
    EXPECT_EQ(r.err, "t.dbf Export Error. Can't create the export output file: ro: Permission denied\n"
                     "Details are in the exception log " + file("home/zrExcept_PDX_") + r.err.substr(r.err.find("PDX_") + 4));
    // The changing part of the log's name was copied from the output into the expected text above,
    // so that comparison cannot judge it; this check pins at least how the name ends.
    EXPECT_TRUE(r.err.ends_with(".log\n")) << r.err;
    EXPECT_FALSE(fs::exists(file("ro/t.csv")));
}

TEST_F(BatchEndToEnd, ATableThatMayNotBeReadSaysPermissionDenied) {
    if (!canDropPrivileges()) GTEST_SKIP() << "root, and no setpriv to drop that";
    copyTestData(kTable, file("locked.dbf"));
    // With no permission bits left even the owner is refused, so the test works the same for an
    // ordinary user and for the user switched to from root.
    fs::permissions(file("locked.dbf"), fs::perms::none);
    const Outcome r = korvane({"-c", "-e", "-q", "-i", "locked.dbf", "-o", "o", "-f", "csv"}, true);
    EXPECT_EQ(r.exitCode, kTablesFailed);
    // The system's wording may sit anywhere after this prefix, so prefix and reason are checked
    // apart.
    EXPECT_EQ(r.err.find("locked.dbf Unsupported database file. "), 0u) << r.err;
    EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
}

TEST_F(BatchEndToEnd, TablesSharingANameBothKeepTheirExport) {
    // t.dbf and t.db would both become t.csv, so each is expected to keep its whole name before
    // the new extension: t.dbf.csv and t.db.csv.
    copyTestData(kTable, file("in/t.dbf"));
    copyTestData(kParadoxTable, file("in/t.db"));
    copyTestData(kTable, file("in/u.dbf"));
    const Outcome r = korvane({"-c", "-e", "-q", "-i", "in", "-o", "o", "-f", "csv"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(file("o/t.dbf.csv")));
    EXPECT_TRUE(fs::exists(file("o/t.db.csv")));
    EXPECT_TRUE(fs::exists(file("o/u.csv"))) << "a name no other table has stays as it was";
    EXPECT_FALSE(fs::exists(file("o/t.csv")));
    // Different contents show that the two files come from two tables and not from one table
    // written twice.
    EXPECT_NE(readFile(file("o/t.dbf.csv")), readFile(file("o/t.db.csv")));
}

TEST_F(BatchEndToEnd, OneOutputFileForManyTablesIsAUsageErrorBeforeAnythingIsConverted) {
    copyTestData(kTable, file("in/a.dbf"));
    copyTestData(kTable, file("in/b.dbf"));
    // The file has to exist beforehand: it makes out.csv a single file as an output, and its
    // contents show whether the refused run touched it.
    writeFile(file("out.csv"), "mine");
    // Three outputs that can take one table at most: an existing file, the dash for standard
    // output, and the device path that names the same stream.
    for (const char* output : {"out.csv", "-", "/dev/stdout"}) {
        SCOPED_TRACE(output);
        const Outcome r = korvane({"-c", "-e", "-q", "-i", "in", "-o", output, "-f", "csv"});
        EXPECT_EQ(r.exitCode, kUsageError);
        // The output is quoted as it was typed, and the count covers both tables of the folder,
        // a.dbf and b.dbf.
        EXPECT_EQ(r.err.find(std::string("The output ") + output + " is one file, but the input holds 2 tables"), 0u)
            << r.err;
        EXPECT_NE(r.err.find(kUsageStart), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(readFile(file("out.csv")), "mine");
    }
}

TEST_F(BatchEndToEnd, SeveralInputsAreAllConverted) {
    copyTestData(kTable, file("a.dbf"));
    copyTestData(kTable, file("b.dbf"));
    copyTestData(kParadoxTable, file("more/c.db"));
    // As a shell gives "-i *.dbf", with a repeated -i after it.
    const Outcome r = korvane({"-c", "-e", "-q", "-i", "a.dbf", "b.dbf", "-i", "more", "-o", "o", "-f", "csv"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // c.csv comes from the folder given with the second -i, so a repeated switch adds to the
    // earlier inputs and does not replace them.
    for (const char* name : {"o/a.csv", "o/b.csv", "o/c.csv"}) EXPECT_TRUE(fs::exists(file(name))) << name;
}

TEST_F(BatchEndToEnd, UnknownSwitchesAndFormatsAreUsageErrors) {
    copyTestData(kTable, file("t.dbf"));
    // The arguments of a row are appended to a command line that is valid up to there, so the row
    // alone causes the error. The first row, for example, runs as -c -e -q -i t.dbf -o o -f json.
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"-f", "json"}, "Unknown OUTPUT format: json (one of html, text, excel, xml, csv, xlsx, sqlite, pgsql)"},
        {{"-f"}, "No OUTPUT format has been specified after -f"},
        {{"--format=csv"}, "Unknown switch: --format=csv"},
        {{"-x"}, "Unknown switch: -x"},
        {{"-o", "-q"}, "No OUTPUT has been specified, or the output directory cannot be created"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        std::vector<std::string> args = {"-c", "-e", "-q", "-i", "t.dbf", "-o", "o"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome r = korvane(args);
        EXPECT_EQ(r.exitCode, kUsageError);
        EXPECT_EQ(r.err.find(c.error + kUsageStart), 0u) << r.err;
        EXPECT_EQ(r.out, "");
        // The folder may have been created before the error was noticed, so its existence is
        // allowed, but nothing may have been written into it.
        EXPECT_TRUE(!fs::exists(file("o")) || fs::is_empty(file("o")));
    }
}

TEST_F(BatchEndToEnd, StandardOutputTakesTheExportAndNothingElse) {
    copyTestData(kTable, file("t.dbf"));
    // The same table exported to a folder serves as the reference that the streamed output is
    // compared with.
    const Outcome folder = korvane({"-c", "-e", "-q", "-i", "t.dbf", "-o", "o", "-f", "csv"});
    ASSERT_EQ(folder.exitCode, 0) << folder.err;
    // Standard output is caught in a regular file here: /dev/stdout names it, and it is still
    // written to as a stream, not replaced by an export named after it.
    struct stat before {};
    // A file of that name may already be on the machine, so the test records its state first and
    // later asks for no change, not for its absence.
    const bool existedBefore = ::stat("/dev/stdout.csv", &before) == 0;
    for (const char* output : {"-", "/dev/stdout"}) {
        SCOPED_TRACE(output);
        // Run without -q on purpose: the console then has lines to print, and they must not mix
        // with the exported data.
        const Outcome r = korvane({"-c", "-e", "-i", "t.dbf", "-o", output, "-f", "csv"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // Equality of the whole text catches a single stray console line before, inside or after
        // the data.
        EXPECT_EQ(r.out, readFile(file("o/t.csv")));
        // The console's lines went to standard error instead.
        EXPECT_NE(r.err.find("loading done"), std::string::npos) << r.err;
    }

    struct stat after {};
    EXPECT_EQ(::stat("/dev/stdout.csv", &after) == 0, existedBefore);
    if (existedBefore) {
        // Had the run written to a file that was there already, its existence would look the same;
        // the modification time tells the difference.
        EXPECT_EQ(after.st_mtime, before.st_mtime);
    }
    // A format that standard output does not take is a usage error, with the formats that it does
    // take listed in the message.
    const Outcome binary = korvane({"-c", "-e", "-q", "-i", "t.dbf", "-o", "-", "-f", "xlsx"});
    EXPECT_EQ(binary.exitCode, kUsageError);
    EXPECT_EQ(binary.err.find("Only csv, text, html, xml, pgsql can be written to -; xlsx cannot"), 0u) << binary.err;
}

TEST_F(BatchEndToEnd, AFifoIsRefusedWithoutWaitingForAWriter) {
    // Opening a FIFO for reading blocks until somebody opens it for writing, and nobody does here.
    // A program that opened it before looking at its kind would hang and not fail.
    ASSERT_EQ(::mkfifo(file("y.dbf").c_str(), 0644), 0);
    fs::create_directories(file("in"));
    ASSERT_EQ(::mkfifo(file("in/z.dbf").c_str(), 0644), 0);
    copyTestData(kTable, file("in/t.dbf"));
    // Named directly on the command line, the FIFO is the single input; the second run below meets
    // one while listing a folder and must still convert the table beside it.
    const Outcome named = korvane({"-c", "-e", "-q", "-i", "y.dbf", "-o", "o"});
    EXPECT_EQ(named.exitCode, kTablesFailed);
    EXPECT_EQ(named.err, "y.dbf Unsupported database file. It is not a regular file.\n");
    const Outcome listed = korvane({"-c", "-e", "-q", "-i", "in", "-o", "o", "-f", "csv"});
    EXPECT_EQ(listed.exitCode, kTablesFailed);
    EXPECT_EQ(listed.err, "in/z.dbf Unsupported database file. It is not a regular file.\n");
    EXPECT_TRUE(fs::exists(file("o/t.csv")));
}

TEST_F(BatchEndToEnd, StagingFilesOfEndedRunsAreRemovedAndOthersKept) {
    copyTestData(kTable, file("t.dbf"));
    // A staging file's name carries the pid of the run that made it, then a number:
    // .korvane-<pid>-<number>.part.
    const std::string ended = ".korvane-" + std::to_string(endedProcess()) + "-0.part";
    // This process is alive for as long as the run lasts, so its file counts as belonging to a run
    // still at work.
    const std::string running = ".korvane-" + std::to_string(::getpid()) + "-7.part";  // this test's own
    // Four cases: an ended process, a living one, the right prefix without a pid, and a name
    // without the prefix. The first alone may be removed.
    for (const std::string& name : {ended, running, std::string(".korvane-notes.part"), std::string("keep.part")})
        writeFile(file("o/" + name), "partial");
    const Outcome r = korvane({"-c", "-e", "-q", "-i", "t.dbf", "-o", "o", "-f", "csv"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(fs::exists(file("o/" + ended)));
    EXPECT_TRUE(fs::exists(file("o/" + running)));
    EXPECT_TRUE(fs::exists(file("o/.korvane-notes.part")));
    EXPECT_TRUE(fs::exists(file("o/keep.part")));
}

TEST_F(BatchEndToEnd, ATreeNeedsRecursiveAndIsMirroredUnderTheOutput) {
    // The top folder holds no table itself, which is what makes the run without -r find no input.
    copyTestData(kTable, file("tree/a/t.dbf"));
    copyTestData(kParadoxTable, file("tree/a/b/p.db"));
    copyTestData(kTable, file("tree/c/t.dbf"));
    // Without -r this is a usage error and not a failed table, and the message points to the
    // switch that would help.
    const Outcome flat = korvane({"-c", "-e", "-q", "-i", "tree", "-o", "o", "-f", "csv"});
    EXPECT_EQ(flat.exitCode, kUsageError);
    EXPECT_EQ(flat.err.find("No INPUT has been specified: tree: the folder holds no .db or .dbf table of its own "
                            "(-r converts its subfolders)" + kUsageStart),
              0u)
        << flat.err;
    const Outcome deep = korvane({"-c", "-e", "-q", "-r", "-i", "tree", "-o", "o", "-f", "csv"});
    EXPECT_EQ(deep.exitCode, 0) << deep.err;
    // The path below the input folder is repeated under the output: tree/a/t.dbf goes to
    // o/a/t.csv. Two tables named t.dbf therefore do not collide and need no longer names.
    for (const char* name : {"o/a/t.csv", "o/a/b/p.csv", "o/c/t.csv"}) EXPECT_TRUE(fs::exists(file(name))) << name;
}

TEST_F(BatchEndToEnd, AMissingInputAmongOthersIsNamedAndCounted) {
    copyTestData(kTable, file("t.dbf"));
    const Outcome r = korvane({"-c", "-e", "-i", "t.dbf", "gone.dbf", "-o", "o", "-f", "csv"});
    EXPECT_EQ(r.exitCode, kTablesFailed);
    // The missing input gets one line on standard error, while the summary below goes to standard
    // output and counts it as refused.
    EXPECT_EQ(r.err, "gone.dbf: No such file or directory\n");
    EXPECT_NE(r.out.find("Tables: 1 converted (0 with errors), 1 refused, 0 not exported; 77 records; "),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(fs::exists(file("o/t.csv")));
}

TEST_F(BatchEndToEnd, ATableExportedWithAProblemTheConsoleReportedIsExitThree) {
    copyTestData("dbase/cars.DBF", file("cars.dbf"));  // its memo file is missing
    // The table is exported in spite of the missing memo file, yet the run must not end with zero,
    // or a script would take the export for complete.
    const Outcome missingMemo = korvane({"-c", "-e", "-q", "-i", "cars.dbf", "-o", "o", "-f", "csv"});
    EXPECT_EQ(missingMemo.exitCode, kTablesFailed);
    EXPECT_NE(missingMemo.err.find("cars.dbt"), std::string::npos) << missingMemo.err;
    EXPECT_TRUE(fs::exists(file("o/cars.csv")));

    DbfBuilder builder(0x03);
    // The header states five records and the file holds two, so the summary below has to count the
    // 2 found and mark the table as converted with errors.
    builder.field("NAME", 'C', 6).storedRecordCount(5).record({"one"}).record({"two"});
    builder.write(file("short.dbf"));
    const Outcome shortFile = korvane({"-c", "-e", "-i", "short.dbf", "-o", "o", "-f", "csv"});
    EXPECT_EQ(shortFile.exitCode, kTablesFailed);
    EXPECT_NE(shortFile.out.find("Tables: 1 converted (1 with errors), 0 refused, 0 not exported; 2 records; "),
              std::string::npos)
        << shortFile.out;
}

TEST_F(BatchEndToEnd, ACheckReportsEveryTableWritesNothingAndTellsByItsExitCode) {
    copyTestData(kTable, file("in/t.dbf"));
    // No -o is given, as a check has nothing to write; its report reaches standard output although
    // -q is set.
    const Outcome whole = korvane({"-c", "-e", "-q", "-k", "-i", "in"});
    EXPECT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_EQ(whole.out.find("in/t.dbf\n  kind:           dBase (FoxPro)\n"), 0u) << whole.out;
    EXPECT_NE(whole.out.find("  records:        77 stated, 77 found, 0 deleted\n"), std::string::npos) << whole.out;
    EXPECT_NE(whole.out.find("  verdict:        whole\n"), std::string::npos) << whole.out;

    copyTestData("dbase/cars.DBF", file("in/sub/cars.dbf"));  // its memo file is missing
    writeFile(file("in/bad.dbf"), "x");
    // The folder now holds one table for each verdict: t.dbf whole, cars.dbf incomplete without
    // its memo file, and bad.dbf unreadable.
    const Outcome json = korvane({"-c", "-e", "--check", "--json", "-r", "-i", "in"});
    EXPECT_EQ(json.exitCode, kTablesFailed);
    // Standard output holds the JSON lines alone; the console's lines went to standard error.
    EXPECT_NE(json.err.find("Tables: 1 whole, 1 incomplete, 1 unreadable; "), std::string::npos) << json.err;
    writeFile(file("check.jsonl"), json.out);
    // Python's own JSON parser reads the output line by line, so each line has to be a complete
    // document by itself.
    const CommandResult verdicts = runCommand(
        "python3 -c 'import json,sys; [print(json.loads(l)[\"path\"], json.loads(l)[\"verdict\"]) for l in "
        "open(sys.argv[1])]' '" + file("check.jsonl") + "'");
    // A shell ends with 127 when it cannot find the command.
    if (verdicts.exitCode == 127) GTEST_SKIP() << "no python3";
    // The order is pinned too: the tables of the folder itself by name, then those of its
    // subfolder.
    EXPECT_EQ(verdicts.output, "in/bad.dbf unreadable\nin/t.dbf whole\nin/sub/cars.dbf incomplete\n") << json.out;
    EXPECT_FALSE(fs::exists(file("in/t.html")));
    EXPECT_FALSE(fs::exists(file("in/t.txt")));
}

// The program started and left running; ended by a signal or waited for.
class RunningProgram {
public:
    RunningProgram(const std::vector<std::string>& args, const std::string& directory, const std::string& temporary) {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
        environment.push_back("TMPDIR=" + temporary);
        environment.push_back("KORVANE_HOME=" + directory + "/home");
        // The pointers are gathered once the list of strings is complete, since adding to that
        // list could move the strings and leave earlier pointers dangling.
        std::vector<char*> envp;
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string binary = programPath();
        // posix_spawn wants pointers to writable characters, which the constant arguments cannot
        // give, so copies are made that live until the call is over.
        std::vector<std::string> copied = args;
        std::vector<char*> argv{binary.data()};
        for (std::string& arg : copied) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard input a pipe this side holds open: a run without -e waits at its end.
        int input[2] = {-1, -1};
        // started_ is still false on this path, so a test's check of started() reports it and the
        // destructor has nothing to end.
        if (::pipe(input) != 0) return;
        inputEnd_ = input[1];
        // The child carries these actions out in order. After taking the reading end as its
        // standard input it must drop the writing end, or it would itself keep the pipe open and
        // not see its end when this side closes.
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_addclose(&actions, input[1]);
        // Nobody reads the run's output here, and a pipe left unread could fill up and block the
        // program.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
        // posix_spawn returns an error number, not -1 with errno, so zero means that it started.
        started_ = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
    }
    ~RunningProgram() {
        // A test that fails early still leaves no process behind: it is killed and then waited
        // for. The objects live inside the tests' loops, so this happens before the fixture
        // removes the folders.
        if (inputEnd_ >= 0) ::close(inputEnd_);
        if (started_ && !waited_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
    }
    bool started() const { return started_; }
    pid_t pid() const { return pid_; }
    // The signal that ended it, or 0 when it exited.
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // Once waited for, the pid may be given to another process, so the destructor must not
        // send a signal to it any more.
        waited_ = true;
        // Tells a process that the signal ended from one that caught it and then exited with a
        // code, which yields 0 and fails the tests' comparison.
        return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }

private:
    pid_t pid_ = 0;
    int inputEnd_ = -1;
    bool started_ = false;
    bool waited_ = false;
};

// Waits (up to a minute, a bound and no measurement) until what is looked for is there.
bool eventually(const std::function<bool()>& there) {
    // 6000 rounds of 10 ms make 60 seconds. The condition is tried before the first pause, so
    // something already there costs no wait.
    for (int i = 0; i < 6000; ++i) {
        if (there()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::vector<fs::path> entriesOf(const std::string& folder) {
    std::vector<fs::path> entries;
    std::error_code ec;
    // Errors end the loop instead of throwing, because another process may change the folder while
    // it is read. A folder that does not exist gives an empty list.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
    return entries;
}

// An export to a FIFO that nobody reads waits at its last step with its scratch folder
// written: the signals that end a run remove that folder, and the process ends by the signal.
TEST_F(BatchEndToEnd, AnInterruptedExportToAStreamRemovesItsScratchFolder) {
    copyTestData(kTable, file("t.dbf"));
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        // Each signal gets a temporary folder of its own, named by its number, so leftovers of one
        // round cannot be taken for those of another.
        const std::string temporary = file("tmp" + std::to_string(signal));
        fs::create_directories(temporary);
        // Clears the FIFO of the round before; in the first round there is none, which fs::remove
        // does not treat as an error.
        fs::remove(file("pipe"));
        ASSERT_EQ(::mkfifo(file("pipe").c_str(), 0644), 0);
        RunningProgram program({"-c", "-e", "-q", "-i", "t.dbf", "-o", "pipe", "-f", "csv"}, dir.path(), temporary);
        ASSERT_TRUE(program.started());
        // The signal must wait until the scratch folder holds the export: sent earlier, it could
        // find nothing to remove and the test would prove nothing.
        ASSERT_TRUE(eventually([&] {
            for (const fs::path& folder : entriesOf(temporary))
                if (fs::exists(folder / "t.csv")) return true;
            return false;
        }));
        ::kill(program.pid(), signal);
        // Waiting comes before the look at the folder, since the program may still be removing
        // files until it has ended.
        EXPECT_EQ(program.wait(), signal);
        EXPECT_TRUE(entriesOf(temporary).empty());
    }
}

// A run without -e waits for Enter at its end, its output folder still watched: the signals
// that end a run remove the run's staging files there, and only those.
TEST_F(BatchEndToEnd, AnInterruptedRunRemovesItsStagingFilesFromTheOutputFolder) {
    copyTestData(kTable, file("in/a.dbf"));
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        // Without this the a.csv of the round before would satisfy the wait below at once, before
        // the new run had begun its work.
        fs::remove_all(file("o"));
        RunningProgram program({"-c", "-q", "-i", "in", "-o", "o", "-f", "csv"}, dir.path(), dir.path());
        ASSERT_TRUE(program.started());
        // The finished export shows that the run has got as far as using its output folder.
        ASSERT_TRUE(eventually([&] { return fs::exists(file("o/a.csv")); }));
        // As an export to the folder leaves one while it is written.
        const std::string own = file("o/.korvane-" + std::to_string(program.pid()) + "-99.part");
        // Differs from the first name in the pid alone, so the pid must be what decides which file
        // goes.
        const std::string other = file("o/.korvane-" + std::to_string(::getpid()) + "-99.part");
        writeFile(own, "partial");
        writeFile(other, "partial");
        ::kill(program.pid(), signal);
        EXPECT_EQ(program.wait(), signal);
        EXPECT_FALSE(fs::exists(own));
        EXPECT_TRUE(fs::exists(other)) << "another process's staging file stays";
        // A finished export is no staging file and has to survive the interruption.
        EXPECT_TRUE(fs::exists(file("o/a.csv")));
    }
}

}  // namespace
}  // namespace korvane::test
