#pragma once

#include <string>
#include <vector>

namespace korvane {

// The parsed command line; filled once before anything else and only read afterwards.
struct RunOptions {
    bool ConsoleMode = false;
    bool ShowHelp = false;
    bool ShowLicense = false;
    bool ShowVersion = false;
    bool Quiet = false;
    bool ExitOnFinish = false;
    std::string InputPath;           // as typed
    std::string OutputPath;          // as typed
    std::string OutputFormat = "html";  // lower-cased

    bool operator==(const RunOptions&) const = default;
};

// Every argument is compared whole, ASCII letters lower-cased ("/?" and "-?" as typed),
// against "/x", "-x" and "--x" forms; the first match wins and unknown arguments are
// ignored. A value switch takes the next argument as its value without consuming it.
// args[0] is the program path and is not examined.
RunOptions ParseRunOptions(const std::vector<std::string>& args);
RunOptions ParseRunOptions(int argc, const char* const argv[]);

}  // namespace korvane
