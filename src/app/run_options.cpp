#include "app/run_options.h"

#include "common/ascii.h"

#include <array>
#include <string_view>

namespace korvane {
namespace {

enum class Switch {
    Console, Help, License, Version, Quiet, Exit, Input, Output, Format, Jobs, SourceCodePage, Detect, Recursive, Check, Json, Deleted,
    Drop, Schema
};

struct SwitchForms {
    Switch which;
    std::string_view longName;
    std::string_view shortName;  // empty for a switch that has only its name
};

// In the order arguments are tested; the first match wins.
constexpr std::array<SwitchForms, 18> kSwitches{{
    {Switch::Console, "console", "c"},
    {Switch::Help, "help", "h"},
    {Switch::License, "license", "l"},
    {Switch::Version, "version", "v"},
    {Switch::Quiet, "quiet", "q"},
    {Switch::Exit, "exit", "e"},
    {Switch::Input, "input", "i"},
    {Switch::Output, "output", "o"},
    {Switch::Format, "format", "f"},
    {Switch::Jobs, "jobs", "j"},
    {Switch::SourceCodePage, "source-codepage", "s"},
    {Switch::Detect, "detect", "d"},
    {Switch::Recursive, "recursive", "r"},
    {Switch::Check, "check", "k"},
    {Switch::Json, "json", ""},        // no short form: -j is taken
    {Switch::Deleted, "deleted", ""},  // ... and -d
    {Switch::Drop, "drop", ""},
    {Switch::Schema, "schema", ""},
}};

// "/x" and "-x" for both names, and "--name" as Linux users type it.
bool isFormOf(std::string_view arg, const SwitchForms& forms) {
    for (std::string_view name : {forms.longName, forms.shortName}) {
        if (name.empty()) continue;
        if (arg.size() == name.size() + 1 && (arg[0] == '/' || arg[0] == '-') && arg.substr(1) == name)
            return true;
    }
    return arg.size() == forms.longName.size() + 2 && arg.starts_with("--") &&
           arg.substr(2) == forms.longName;
}

int jobsValue(std::string_view text) {
    if (text.empty() || text.size() > 4) return kInvalidJobs;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return kInvalidJobs;
        value = value * 10 + (c - '0');
    }
    return value <= kMaxJobs ? value : kInvalidJobs;
}

bool isHelpQuestion(std::string_view arg) { return arg == "/?" || arg == "-?"; }

bool matchSwitch(const std::string& arg, Switch& which) {
    const std::string lower = asciiLowerCase(arg);
    for (const SwitchForms& forms : kSwitches) {
        if (isFormOf(lower, forms) || (forms.which == Switch::Help && isHelpQuestion(arg))) {
            which = forms.which;
            return true;
        }
    }
    return false;
}

bool takesValue(Switch which) {
    switch (which) {
        case Switch::Input:
        case Switch::Output:
        case Switch::Format:
        case Switch::Jobs:
        case Switch::SourceCodePage:
        case Switch::Schema: return true;
        default: return false;
    }
}

void applyFlag(Switch which, RunOptions& options) {
    switch (which) {
        case Switch::Console: options.consoleMode = true; break;
        case Switch::Help: options.showHelp = true; break;
        case Switch::License: options.showLicense = true; break;
        case Switch::Version: options.showVersion = true; break;
        case Switch::Quiet: options.quiet = true; break;
        case Switch::Exit: options.exitOnFinish = true; break;
        case Switch::Detect: options.detectCodePages = true; break;
        case Switch::Recursive: options.recursive = true; break;
        case Switch::Check: options.check = true; break;
        case Switch::Json: options.json = true; break;
        case Switch::Deleted: options.includeDeleted = true; break;
        case Switch::Drop: options.dropTables = true; break;
        default: break;
    }
}

// value is empty when the switch is last or followed by another switch.
void applyValue(Switch which, const std::string& value, bool given, RunOptions& options) {
    switch (which) {
        case Switch::Input:
            if (given) options.inputPaths.push_back(value);
            break;
        case Switch::Output: options.outputPath = value; break;
        case Switch::Format: options.outputFormat = asciiLowerCase(value); break;
        case Switch::Jobs: options.jobs = jobsValue(value); break;
        case Switch::SourceCodePage: options.sourceCodePage = value; break;
        case Switch::Schema: options.schema = value; break;
        default: break;
    }
}

}  // namespace

bool looksLikeSwitch(const std::string& argument) { return argument.size() > 1 && argument.front() == '-'; }

RunOptions parseRunOptions(const std::vector<std::string>& args) {
    RunOptions options;
    for (std::size_t i = 1; i < args.size(); ++i) {
        Switch which;
        if (!matchSwitch(args[i], which)) {
            // A name that is no switch's value is one more input (a shell's "-i *.dbf", or
            // "korvane -c -k archive/"); what looks like a switch but is none is kept for the
            // console run to refuse.
            if (looksLikeSwitch(args[i]))
                options.strayArguments.push_back(args[i]);
            else
                options.inputPaths.push_back(args[i]);
            continue;
        }
        if (!takesValue(which)) {
            applyFlag(which, options);
            continue;
        }
        Switch next;
        const bool given = i + 1 < args.size() && !matchSwitch(args[i + 1], next);
        static const std::string kNoValue;
        applyValue(which, given ? args[i + 1] : kNoValue, given, options);
        if (given) ++i;
    }
    return options;
}

RunOptions parseRunOptions(int argc, const char* const argv[]) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    return parseRunOptions(args);
}

}  // namespace korvane
