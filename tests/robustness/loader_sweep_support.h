#pragma once

// Loading a (damaged) table the way a batch run does: the reader gives the field
// definitions and the record estimate, the memory table is prepared from them, and the
// console loader fills it, logging each field it cannot copy. The outcome tells whether the
// table loaded and what the exception log received meanwhile.

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/process_context.h"
#include "batch/console_driver.h"
#include "batch/console_load.h"
#include "common/field_def.h"
#include "dbase/dbf_table.h"
#include "loading/memory_table.h"
#include "loading/prepare_fields.h"
#include "paradox/paradox_table.h"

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

inline std::int32_t clampedRecordCount(std::int64_t count) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, std::numeric_limits<std::int32_t>::max()));
}

// Loads with the system's own codec on both sides, as the batch does: no text conversion.
inline LoadOutcome loadAsBatchDoes(const std::string& tablePath, bool dbase, std::size_t& logSeen) {
    LoadOutcome outcome;
    std::ostringstream console;
    ConsoleDriver driver(console, false, false);
    MemoryTable table;
    try {
        std::int32_t total = 0;
        if (dbase) {
            DbfTable dbf;
            dbf.setTableName(tablePath);
            dbf.open();
            prepareMemoryTable(table, dbf.fieldDefs());
            total = clampedRecordCount(dbf.recordCount());
        } else {
            ParadoxTable tabrix(tablePath);
            const std::int32_t pages = tabrix.pageCount();
            if (pages > 0) {
                tabrix.setPageIndex(0);
                total = clampedRecordCount(std::int64_t{tabrix.recordCount()} * pages);
            }
            FieldDefList defs;
            tabrix.fieldDefs().assignTo(defs);
            prepareMemoryTable(table, defs);
        }
        const std::string blobPath = tablePath.substr(0, tablePath.size() - 3) + ".mb";
        LoadRequest request;
        request.kind = dbase ? TableKind::Dbase : TableKind::Paradox;
        request.tablePath = tablePath;
        request.blobPath = blobPath;
        request.conversion = {CodecKind::None, CodecKind::None, CodecErrorAction::Ignore, CodecErrorAction::Ignore, '?', '?'};
        request.recordTotal = total;
        request.memTable = &table;
        ConsoleLoad(std::move(request), true, driver).run();
        outcome.loaded = true;
        outcome.records = table.recordCount();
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
