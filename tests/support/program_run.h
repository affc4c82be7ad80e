#pragma once

// Other programs run from a test: the built program as a user would start it, and shell
// commands such as the Python readers of the export tests.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvane::test {

struct ProgramRun {
    bool started = false;
    int exitCode = -1;  // 128 + the signal's number when a signal ended it
    std::string out;
    std::string err;  // empty when standard error went to the output
};

// How to start a program: its arguments, where it starts, what its environment changes.
struct ProgramLaunch {
    enum class Input { DevNull, Closed };

    std::string binary;  // the built program when empty
    std::vector<std::string> args;
    std::string workingDir;  // the test's own when empty
    // Variables set (a value) or removed (none); the rest of the test's environment stays.
    std::map<std::string, std::optional<std::string>> environment;
    Input input = Input::DevNull;
    bool errorIntoOutput = false;
    std::string capturedDir;  // where the output files are caught ("stdout", "stderr")
};

// Runs the program to its end; started is false (with the reason in err) when it could not.
ProgramRun runProgram(const ProgramLaunch& launch);

// The variables that would give a started program a display: removed, a window never opens.
std::map<std::string, std::optional<std::string>> withoutDisplay();

struct CommandResult {
    int exitCode = -1;
    std::string output;  // standard output
};

// A command line run by the shell, its standard output caught.
CommandResult runCommand(const std::string& command);

}  // namespace korvane::test
