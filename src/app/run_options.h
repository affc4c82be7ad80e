#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korvane {

// The parsed command line; filled once before anything else and only read afterwards.
inline constexpr int kInvalidJobs = -1;
inline constexpr int kMaxJobs = 256;

struct RunOptions {
    bool consoleMode = false;
    bool showHelp = false;
    bool showLicense = false;
    bool showVersion = false;
    bool quiet = false;
    bool exitOnFinish = false;
    // Table files and folders, as typed: the value of every -i, and every argument that is no
    // switch and no switch's value (so "-i *.dbf" takes every name the shell gives).
    std::vector<std::string> inputPaths;
    std::string outputPath;          // as typed
    std::string outputFormat = "html";  // lower-cased
    // Tables converted at once: 1 one after another, 0 one per core, kInvalidJobs for a value
    // that is not a whole number up to kMaxJobs.
    int jobs = 1;
    std::string sourceCodePage;      // as typed: the code page every table is read in; empty for each table's own
    bool detectCodePages = false;    // detect the code page of tables whose header names none
    bool recursive = false;          // folders of the input are converted with their subfolders
    bool check = false;              // read every table and report on it instead of exporting
    bool json = false;               // the check's reports as JSON lines
    bool includeDeleted = false;     // deleted records exported too, with a _deleted column
    // Arguments that look like switches but are none ("-x", "--format=csv"), in their order:
    // a console run refuses to guess what they meant.
    std::vector<std::string> strayArguments;
    // PostgreSQL scripts: drop each table first (--drop), put the tables in a schema (--schema
    // NAME; empty when the switch had no value, none without the switch).
    bool dropTables = false;
    std::optional<std::string> schema = std::nullopt;

    bool operator==(const RunOptions&) const = default;
};

// Every argument is compared whole, ASCII letters lower-cased ("/?" and "-?" as typed),
// against "/x", "-x" and "--x" forms. A value switch takes the next argument as its value
// unless that argument is itself a switch, which then acts as one and leaves the value
// empty. Other arguments are inputs, or unknown switches when they begin with "-". A switch
// given twice keeps its last value, except -i, whose values add up. args[0] is the program
// path and is not examined (the window takes its first argument as a table itself).
RunOptions parseRunOptions(const std::vector<std::string>& args);
RunOptions parseRunOptions(int argc, const char* const argv[]);

// Whether an argument that matches no switch looks like one ("-x", "--format=csv"), as
// opposed to a path ("-" alone is standard output's name).
bool looksLikeSwitch(const std::string& argument);

}  // namespace korvane
