#pragma once

// Runs the built program as a user would: its own settings folder, a chosen working
// directory, $HOME, $XDG_CONFIG_HOME and $TMPDIR pointed where a test can watch them, no
// display, standard input from /dev/null, output caught in files.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../fuzz/support/fuzz_input.h"

extern char** environ;

namespace korvane::robustness {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

struct ProgramPlaces {
    std::string settings;    // KORVANE_HOME
    std::string workingDir;  // the current directory it starts in
    std::string home;        // HOME and XDG_CONFIG_HOME's parent
    std::string temp;        // TMPDIR
    std::string captured;    // where its standard output and error go
};

inline ProgramRun runProgram(const std::vector<std::string>& args, const ProgramPlaces& places) {
    const std::string outPath = places.captured + "/stdout", errPath = places.captured + "/stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, places.workingDir.c_str());

    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const char* name : {"KORVANE_HOME=", "HOME=", "XDG_CONFIG_HOME=", "TMPDIR=", "DISPLAY=",
                                 "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="}) {
            replaced = replaced || entry.rfind(name, 0) == 0;
        }
        if (!replaced) environment.push_back(entry);
    }
    environment.push_back("KORVANE_HOME=" + places.settings);
    environment.push_back("HOME=" + places.home);
    environment.push_back("XDG_CONFIG_HOME=" + places.home + "/.config");
    environment.push_back("TMPDIR=" + places.temp);

    const std::string binary = KORVANE_BINARY;
    std::vector<std::string> argsCopy = args;
    std::vector<char*> argv{const_cast<char*>(binary.c_str())}, envp;
    for (std::string& a : argsCopy) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    ProgramRun run;
    pid_t pid = 0;
    const int error = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        run.err = std::string("cannot start ") + binary + ": " + std::strerror(error);
        return run;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = fuzz::readWholeFile(outPath);
    run.err = fuzz::readWholeFile(errPath);
    return run;
}

}  // namespace korvane::robustness

namespace korvane::robustness {

// A private directory tree for one run of the program: the tables, the exports, its settings
// folder, its working directory, its home and temporary directories, and the caught output.
class ProgramSandbox {
public:
    ProgramSandbox() {
        for (const char* name : {"tables", "out", "settings", "work", "home", "temp", "captured"}) {
            std::filesystem::create_directories(root_.file(name));
        }
    }
    std::string path(const std::string& name) const { return root_.file(name); }
    const std::string& root() const { return root_.path(); }
    ProgramPlaces places() const {
        return {path("settings"), path("work"), path("home"), path("temp"), path("captured")};
    }
    ProgramRun run(const std::vector<std::string>& args) const { return runProgram(args, places()); }

private:
    fuzz::ScratchDir root_;
};

}  // namespace korvane::robustness
