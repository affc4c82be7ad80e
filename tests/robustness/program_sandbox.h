#pragma once

// The built program run as a user would run it, inside a private folder tree: the tables, the
// exports, its settings folder, its working directory, its home and temporary directories,
// and the caught output, so a test can watch everything the run touches.

#include <filesystem>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/temp_dir.h"

namespace korvane::test {

class ProgramSandbox {
public:
    ProgramSandbox() {
        for (const char* name : {"tables", "out", "settings", "work", "home", "temp", "captured"}) {
            std::filesystem::create_directories(root_.file(name));
        }
    }
    std::string path(const std::string& name) const { return root_.file(name); }
    const std::string& root() const { return root_.path(); }

    // Starts in "work" with its settings in "settings", $HOME and $XDG_CONFIG_HOME in "home",
    // $TMPDIR in "temp", no display, standard input from /dev/null, output caught in "captured".
    ProgramRun run(const std::vector<std::string>& args) const {
        ProgramLaunch launch;
        launch.args = args;
        launch.workingDir = path("work");
        launch.environment = withoutDisplay();
        launch.environment["KORVANE_HOME"] = path("settings");
        launch.environment["HOME"] = path("home");
        launch.environment["XDG_CONFIG_HOME"] = path("home") + "/.config";
        launch.environment["TMPDIR"] = path("temp");
        launch.capturedDir = path("captured");
        return runProgram(launch);
    }

private:
    TempDir root_;
};

}  // namespace korvane::test
