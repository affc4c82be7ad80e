#include <gtest/gtest.h>

#include <filesystem>

#include "support/closing_lines.h"
#include "support/files.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

using Stdin = ProgramLaunch::Input;

// Runs the built program with a fresh settings folder, standard input from /dev/null (or
// closed), no display, and its output captured in files.
ProgramRun runKorvane(const std::vector<std::string>& args, const std::string& home, Stdin input = Stdin::DevNull,
                      const std::string& binary = programPath()) {
    ProgramLaunch launch;
    launch.binary = binary;
    launch.args = args;
    launch.environment = withoutDisplay();
    launch.environment["KORVANE_HOME"] = home;
    launch.environment["NO_COLOR"] = std::nullopt;
    launch.input = input;
    launch.capturedDir = home;
    const ProgramRun run = runProgram(launch);
    if (!run.started) ADD_FAILURE() << run.err;
    return run;
}

const std::string kBanner =
    "\t\t\t   Korvane " KORVANE_VERSION "\n"
    "\t\t\tCopyright (c) 2026 The Korvane developers. Free software under the MIT License.\n"
    "\n";
const std::string kUsage =
    "Usage: korvane [-VL] [-q] [-o file/directory] [-i file/directory] [-f html,text,excel,xml,csv,xlsx,sqlite,pgsql]\n"
    "Commands:\n"
    "  -V    display version number             -L    display software license\n"
    "Options:\n"
    "  -q    be quiet                           -e    exit on finishing\n"
    "  -i    input directory/file               -o    output directory/file\n"
    "  -f    output format; html=default        -j    tables at once; 0=one per core\n"
    "  -s    source code page, name or number   -d    detect unstated code pages\n"
    "  -r    subfolders too, mirrored in output -k    check tables, export nothing\n";
const std::string kFooter = closingLinesEnded();
const std::string kNoOutput = "No OUTPUT has been specified, or the output directory cannot be created\n";

TEST(EndToEnd, ConsoleSwitchAloneReportsTheMissingOutputAndWaitsUntilEndOfInput) {
    TempDir home;
    for (Stdin input : {Stdin::DevNull, Stdin::Closed}) {
        const ProgramRun r = runKorvane({"-c"}, home.path(), input);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, kBanner + kFooter);
        EXPECT_EQ(r.err, kNoOutput + "\n" + kUsage);
    }
}

TEST(EndToEnd, VersionLinesWithExitSwitch) {
    TempDir home;
    const ProgramRun r = runKorvane({"-c", "-e", "-v"}, home.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, kBanner +
                         " Current Application Version: " KORVANE_VERSION "\n"
                         " Tabrix: 1.04, 2004-11-24 \n"
                         " TDbf: 6.9.1, 2007-03-04\n"
                         "\n" + kFooter);
}

TEST(EndToEnd, HelpComesBeforeVersionAndAnInputValueActsAsHelp) {
    TempDir home;
    for (const auto& args : {std::vector<std::string>{"-c", "-h", "-v"}, std::vector<std::string>{"-C", "-i", "-h"},
                             std::vector<std::string>{"--console", "/?", "-l"}}) {
        const ProgramRun r = runKorvane(args, home.path());
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, kBanner + kUsage + "\n" + kFooter);
    }
}

TEST(EndToEnd, LicenceTextFromBesideTheProgram) {
    TempDir home;
    const ProgramRun r = runKorvane({"-c", "-e", "-l"}, home.path());
    EXPECT_EQ(r.exitCode, 0);
    std::string licence = readFile(sourcePath("LICENSE"));
    std::erase(licence, '\r');
    EXPECT_EQ(r.out, kBanner + licence + "\n" + kFooter);
}

TEST(EndToEnd, MissingLicenceTextIsAnErrorWithExitCodeOne) {
    TempDir home;
    const std::string copy = home.file("korvane");
    std::filesystem::copy_file(programPath(), copy);
    const std::string installed = std::string(KORVANE_SHARE_DIR) + "/license.txt";
    if (std::filesystem::exists(installed) && !readFile(installed).empty())
        GTEST_SKIP() << "an installed copy provides the licence text";
    const ProgramRun r = runKorvane({"-c", "-e", "-l"}, home.path(), Stdin::DevNull, copy);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("license.txt was not found"), std::string::npos) << r.err;
}

TEST(EndToEnd, OutputSwitchLastIsAnError) {
    TempDir home;
    const ProgramRun r = runKorvane({"-c", "-e", "-o"}, home.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, kBanner + kFooter);
    EXPECT_EQ(r.err, kNoOutput + "\n" + kUsage);
}

TEST(EndToEnd, MissingInputWithNewOutputDirectoryCreatesItThenReportsNoInput) {
    TempDir home;
    const std::string output = home.file("new/out");
    const ProgramRun r = runKorvane({"-c", "-e", "-i", home.file("missing"), "-o", output}, home.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(std::filesystem::is_directory(output));
    EXPECT_EQ(r.out, kBanner + kFooter);
    EXPECT_EQ(r.err, "No INPUT has been specified: " + home.file("missing") + ": No such file or directory\n\n" + kUsage);
}

TEST(EndToEnd, UnknownFormatIsAUsageError) {
    TempDir home;
    writeFile(home.file("tables/a.dbf"), "");
    const ProgramRun r = runKorvane({"-c", "-e", "-i", home.file("tables"), "-o", home.file("out"), "-f", "PDF"}, home.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, kBanner + kFooter);
    EXPECT_EQ(r.err, "Unknown OUTPUT format: pdf (one of html, text, excel, xml, csv, xlsx, sqlite, pgsql)\n\n" + kUsage);
}

TEST(EndToEnd, QuietRunPrintsNothingButItsErrors) {
    TempDir home;
    copyTestData("dbase/dbase_31.dbf", home.file("tables/good.dbf"));
    ProgramRun r = runKorvane({"-c", "-q", "-i", home.file("tables"), "-o", home.file("out")}, home.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");

    writeFile(home.file("tables/a.db"), "");
    r = runKorvane({"-c", "-q", "-i", home.file("tables"), "-o", home.file("out")}, home.path());
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.find(home.file("tables/a.db") + " Unsupported database file. "), 0u) << r.err;
}

TEST(EndToEnd, WindowModeWithoutDisplayExplainsOnStandardError) {
    TempDir home;
    const ProgramRun r = runKorvane({"-h"}, home.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("korvane"), std::string::npos);
}

}  // namespace
}  // namespace korvane::test
