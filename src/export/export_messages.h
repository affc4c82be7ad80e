#pragma once

#include <string>

#include "common/exception.h"

namespace korvane {

// Every text the exporters raise or log, in one place.
namespace export_messages {
inline constexpr const char* kGridViewDoesNotExist = "Grid view does not exist";
inline constexpr const char* kCannotCreateOutputFile = "Can't create the export output file";
// The sender the exception log names for a grid export's cut texts.
inline constexpr const char* kGridViewSender = "TGridView";
// A write to an export file that failed part-way (a full disk, say).
std::string writeFailed(const std::string& fileName, const std::string& reason);
// The reasons writeFailed gives for a workbook's own failures.
inline constexpr const char* kCompressionFailed = "compression failed";
inline constexpr const char* kZipEntryOpen = "a package part was left open";
// Met by a display format's writer whose caller gave up before the last batch; it is never
// shown, only unwinds the writer.
inline constexpr const char* kExportAbandoned = "the export was given up before its last records";
// A writer used out of its order (begin, write..., finish).
inline constexpr const char* kWriterOutOfOrder = "an export writer was used out of its order";
// Logged when a text is longer than an Excel 97-2003 cell holds.
std::string excelTextCut(const std::string& sheetName, int row, int column, std::size_t length,
                         std::size_t limit);
// What a PostgreSQL script could not write as the table held it: the table, then how many.
inline constexpr const char* kPgsqlNulCharacters =
    "Table %s: %zu NUL characters were left out of its texts (PostgreSQL text holds none)";
inline constexpr const char* kPgsqlMalformedText =
    "Table %s: %zu texts held malformed UTF-8, whose bytes were written as the characters of their numbers";
inline constexpr const char* kPgsqlDatesOutOfRange =
    "Table %s: %zu dates outside the years 1 to 9999 were written as no value";
inline constexpr const char* kPgsqlInfiniteNumbers =
    "Table %s: %zu infinite numbers in numeric columns were written as no value";
// A table's definition that no longer fits the room kept for it in the script.
inline constexpr const char* kPgsqlDefinitionOutgrown = "a table's definition outgrew the room kept for it";
}  // namespace export_messages

// An export that cannot be carried out; the message is one of the texts above.
class ExportError : public Exception {
public:
    explicit ExportError(const std::string& message) : Exception(message, "EExportError") {}
};

// A write to an export file that failed after the file was made.
class WriteError : public Exception {
public:
    explicit WriteError(const std::string& message) : Exception(message, "EWriteError") {}
};

}  // namespace korvane
