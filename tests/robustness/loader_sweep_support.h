#pragma once

// Loading a (damaged) table the way a batch run does: the table reader gives the field
// definitions and the record estimate, a batch is prepared from them, and the console load
// reads the table into it, logging each field it cannot copy. The outcome tells whether the
// table loaded and what the exception log received meanwhile.

#include <cstdint>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/process_context.h"
#include "batch/console_driver.h"
#include "batch/console_load.h"
#include "common/exception.h"
#include "common/host_codepage.h"
#include "loading/memory_table.h"
#include "loading/table_reader.h"

namespace korvane::test {

struct LoadOutcome {
    bool loaded = false;
    std::string refusalClass;  // the escaping exception's class name when not loaded
    std::string refusal;       // and its message
    std::size_t records = 0;
    std::vector<std::string> loggedLines;  // exception log lines written during the load
};

// The entries the exception log received since the given size of its file.
inline std::vector<std::string> logLinesSince(const std::string& logPath, std::size_t& seen) {
    std::ifstream in(logPath, std::ios::binary);
    std::vector<std::string> lines;
    if (!in) return lines;
    in.seekg(static_cast<std::streamoff>(seen));
    for (std::string line; std::getline(in, line);) {
        seen += line.size() + 1;
        lines.push_back(line);
    }
    return lines;
}

// Loads with the system's own codec on both sides, as the batch does: no text conversion.
// The kind of table is the one its extension names.
inline LoadOutcome loadAsBatchDoes(const std::string& tablePath, std::size_t& logSeen) {
    LoadOutcome outcome;
    std::ostringstream console;
    ConsoleDriver driver(console, false, false);
    try {
        ConsoleLoad load(true, driver);
        ReadOptions options;
        options.conversion = {CodecKind::None, CodecKind::None, CodecErrorAction::Ignore, CodecErrorAction::Ignore, '?', '?'};
        options.hostPages = hostCodePages();
        options.batchRecords = 0;
        options.observer = &load;
        const std::unique_ptr<TableReader> reader = openTable(tablePath, options);
        MemoryTable table;
        reader->prepareBatch(table);
        load.run(*reader, table, [&](MemoryTable& batch) { outcome.records += batch.recordCount(); });
        outcome.loaded = true;
    } catch (const Exception& e) {
        outcome.refusalClass = e.className();
        outcome.refusal = e.what();
    }
    outcome.loggedLines = logLinesSince(processContext().exceptionLog, logSeen);
    return outcome;
}

// One whole entry line of the exception log: time, sender class, (sender name) message.
inline bool isWholeLogEntry(const std::string& line, std::string* message = nullptr) {
    static const std::regex entry(R"(\d\d.\d\d.\d{4} \d\d.\d\d\t[^\t]*\t\([^\t]*?\) ([^\t\r\n]*)\r?)");
    std::smatch m;
    if (!std::regex_match(line, m, entry)) return false;
    if (message) *message = m[1].str();
    return true;
}

// The header the log starts with, line by line (40 dashes, its name, "Created ...").
inline bool isLogHeaderLine(const std::string& line) {
    static const std::regex header(R"((-{40}|Halvery Application Exception Log|Created .*|)\r?)");
    return std::regex_match(line, header);
}

// A load writes one line for the repeats of an error it held back: the message followed by
// " (repeated N more times)". The message alone, for matching against the known ones.
inline std::string withoutRepeatCount(const std::string& message) {
    static const std::regex repeats(R"((.*) \(repeated \d+ more times\))");
    std::smatch parts;
    return std::regex_match(message, parts, repeats) ? parts[1].str() : message;
}

inline bool matchesAny(const std::string& text, const std::vector<std::regex>& patterns) {
    for (const std::regex& r : patterns) {
        if (std::regex_match(text, r)) return true;
    }
    return false;
}

}  // namespace korvane::test
