#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "loading/read_options.h"

namespace korvane {

// What a reading of every record of a table finds: the answer to "is this table whole?".

// The values of one field that could not be read.
struct UnreadableValues {
    std::string field;          // its name; empty for what belongs to no field (the file's end)
    std::size_t count = 0;
    std::int64_t firstRecord = 0;  // the number of the first record it happened in, from 1; 0: none
    std::string firstMessage;
};

enum class CompanionState { None, Found, Missing, Unreadable };
enum class CheckVerdict { Whole, Incomplete, Unreadable };

struct TableCheck {
    std::string path;
    std::string kind;      // "dBase" or "Paradox"
    std::string version;   // "dBase III+", "Paradox level 12"
    int statedCodePage = 0;       // 0: the header names none
    int detectedCodePage = 0;     // for a table that names none: what its text shows; 0: nothing clear
    std::optional<std::int64_t> statedRecords;   // as the header says
    std::uint64_t foundRecords = 0;              // read
    std::optional<std::int64_t> deletedRecords;  // dBase: marked deleted
    std::string companionFile;   // the memo or blob file the table needs ("" when it needs none)
    CompanionState companion = CompanionState::None;
    bool protectedTable = false;
    std::vector<std::string> indexTags;
    std::vector<UnreadableValues> unreadable;
    std::string failure;   // why the table could not be read at all
    CheckVerdict verdict = CheckVerdict::Whole;
};

// Reads the table with readOptions (its conversion and host pages; errors and observer are
// the check's own) and its header with its format's reader. Never throws: a table that cannot
// be read is a check whose verdict says so.
TableCheck checkTable(const std::string& path, const ReadOptions& readOptions);

// "dBase", "Paradox", or what a file of another name is.
std::string tableKindName(const std::string& path);

// The check as a person reads it: the path, then one indented line per fact.
std::string checkReport(const TableCheck& check);
// The check as one JSON object on one line (no line end).
std::string checkJson(const TableCheck& check);

}  // namespace korvane
