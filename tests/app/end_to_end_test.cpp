#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "temp_dir.h"

extern char** environ;

namespace korvane {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

enum class Stdin { DevNull, Closed };

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the built program with a fresh settings folder, standard input from /dev/null (or
// closed), no display, and its output captured in files.
Outcome runKorvane(const std::vector<std::string>& args, const std::string& home, Stdin input = Stdin::DevNull,
                   const std::string& binary = KORVANE_BINARY) {
    const std::string outPath = home + "/.stdout", errPath = home + "/.stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input == Stdin::DevNull)
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    else
        posix_spawn_file_actions_addclose(&actions, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<std::string> environment;
    const auto replaced = [](const std::string& entry) {
        for (const char* name : {"KORVANE_HOME=", "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "NO_COLOR="})
            if (entry.rfind(name, 0) == 0) return true;
        return false;
    };
    for (char** e = environ; *e; ++e)
        if (!replaced(*e)) environment.emplace_back(*e);
    environment.push_back("KORVANE_HOME=" + home);
    std::vector<char*> envp, argv{const_cast<char*>(binary.c_str())};
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argsCopy = args;
    for (std::string& a : argsCopy) argv.push_back(a.data());
    argv.push_back(nullptr);

    Outcome outcome;
    pid_t pid = 0;
    const int spawnError = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0) {
        ADD_FAILURE() << "cannot start " << binary << ": " << std::strerror(spawnError);
        return outcome;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.out = readFile(outPath);
    outcome.err = readFile(errPath);
    return outcome;
}

const std::string kBanner =
    "\t\t\t   Korvane " KORVANE_VERSION "\n"
    "\t\t\tCopyright (c) 2026 The Korvane developers. Free software under the MIT License.\n"
    "\n";
const std::string kUsage =
    "Usage: korvane [-VL] [-q] [-o file/directory] [-i file/directory] [-f html,text,excel,xml]\n"
    "Commands:\n"
    "  -V    display version number             -L    display software license\n"
    "Options:\n"
    "  -q    be quiet                           -e    exit on finishing\n"
    "  -i    input directory/file               -o    output directory/file\n"
    "  -f    output format; html=default\n";
const std::string kFooter =
    "\n\nPlease support us by linking https://github.com/korvane/korvane or "
    "https://github.com/korvane/korvane/issues\n";
const std::string kNoOutput = "No OUTPUT has been specified, or the output directory cannot be created\n";

TEST(EndToEnd, ConsoleSwitchAloneReportsTheMissingOutputAndWaitsUntilEndOfInput) {
    TempDir home;
    for (Stdin input : {Stdin::DevNull, Stdin::Closed}) {
        const Outcome r = runKorvane({"-c"}, home.path(), input);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, kBanner + kNoOutput + "\n" + kUsage + kFooter);
        EXPECT_EQ(r.err, "");
    }
}

TEST(EndToEnd, VersionLinesWithExitSwitch) {
    TempDir home;
    const Outcome r = runKorvane({"-c", "-e", "-v"}, home.path());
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
        const Outcome r = runKorvane(args, home.path());
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, kBanner + kUsage + "\n" + kFooter);
    }
}

TEST(EndToEnd, LicenceTextFromBesideTheProgram) {
    TempDir home;
    const Outcome r = runKorvane({"-c", "-e", "-l"}, home.path());
    EXPECT_EQ(r.exitCode, 0);
    std::string licence = readFile(std::string(KORVANE_SOURCE_DIR) + "/LICENSE");
    std::erase(licence, '\r');
    EXPECT_EQ(r.out, kBanner + licence + "\n" + kFooter);
}

TEST(EndToEnd, MissingLicenceTextIsAnErrorWithExitCodeOne) {
    TempDir home;
    const std::string copy = home / "korvane";
    std::filesystem::copy_file(KORVANE_BINARY, copy);
    if (!readFile(std::string(KORVANE_SHARE_DIR) + "/license.txt").empty())
        GTEST_SKIP() << "an installed copy provides the licence text";
    const Outcome r = runKorvane({"-c", "-e", "-l"}, home.path(), Stdin::DevNull, copy);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("license.txt was not found"), std::string::npos) << r.out;
}

TEST(EndToEnd, OutputSwitchLastIsAnError) {
    TempDir home;
    const Outcome r = runKorvane({"-c", "-e", "-o"}, home.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, kBanner + kNoOutput + "\n" + kUsage + kFooter);
}

TEST(EndToEnd, MissingInputWithNewOutputDirectoryCreatesItThenReportsNoInput) {
    TempDir home;
    const std::string output = home / "new/out";
    const Outcome r = runKorvane({"-c", "-e", "-i", home / "missing", "-o", output}, home.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(std::filesystem::is_directory(output));
    EXPECT_EQ(r.out, kBanner + "No INPUT has been specified\n\n" + kUsage + kFooter);
}

TEST(EndToEnd, UnknownFormatFallsBackToText) {
    TempDir home;
    writeFile(home / "tables/a.dbf", "");
    const Outcome r = runKorvane({"-c", "-e", "-i", home / "tables", "-o", home / "out", "-f", "PDF"}, home.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.find(kBanner + " No OUTPUT format has been specified. Default output format: text\n"
                                   "Export Format: text\n" + (home / "tables/a.dbf") + "\n"),
              0u)
        << r.out;
}

TEST(EndToEnd, QuietRunPrintsNothing) {
    TempDir home;
    writeFile(home / "tables/a.db", "");
    const Outcome r = runKorvane({"-c", "-q", "-i", home / "tables", "-o", home / "out"}, home.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

TEST(EndToEnd, WindowModeWithoutDisplayExplainsOnStandardError) {
    TempDir home;
    const Outcome r = runKorvane({"-h"}, home.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("korvane"), std::string::npos);
}

}  // namespace
}  // namespace korvane
