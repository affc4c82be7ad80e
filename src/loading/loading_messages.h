#pragma once

#include <string>

#include "common/exception.h"

// Every text the memory table, its preparation and the loaders raise or log.
namespace korvane::loading_messages {

// Senders the exception log names for the loaders' errors.
inline constexpr const char* kMemoryTableSender = "TMemoryTable";
inline constexpr const char* kParadoxReaderSender = "TTabrix";
inline constexpr const char* kDbaseReaderSender = "TDbf";
inline constexpr const char* kParadoxWorkerSender = "TDBThread";
inline constexpr const char* kDbaseWorkerSender = "TDBFThread";

// Appended to an error's message in the one line that stands for its held-back repeats.
inline constexpr const char* kRepeatedMoreTimes = " (repeated %zu more times)";

// A Paradox table whose last page is cut short: the whole pages are loaded, and this says
// what was left (the file's size, the bytes after the last whole page) ...
inline constexpr const char* kUnreadTableTail =
    "Bad .db file size: %lld bytes; the last %lld bytes fill no whole page and were not read.";
// ... or, when those bytes hold the page's header, what of its records could be read (the
// file's size, the records whole in the file, the records the page names).
inline constexpr const char* kCutLastPage =
    "Bad .db file size: %lld bytes; the last page is cut short: %d of the %d records it names lie whole in "
    "the file and were read.";

// A dBase table whose file ends before the records its header states (records read, stated).
inline constexpr const char* kFileEndsBeforeStatedRecords =
    "The file ends after %lld of the %lld records its header states.";

// A password-protected Paradox table whose pages cannot be put back in order: reading them as
// they are would give no records or wrong ones.
inline constexpr const char* kProtectedParadoxTable =
    "Table is password-protected; its data pages are scrambled and cannot be read.";

// A path whose extension names neither table kind.
inline constexpr const char* kNotATable = "Not a Paradox (.db) or dBase (.dbf) table: %s";

// Memory table (the data-set framework's own wording).
inline constexpr const char* kNotEditing = "Dataset not in edit or insert mode";
inline constexpr const char* kDataSetClosed = "Cannot perform this operation on a closed dataset";
inline constexpr const char* kDataSetOpen = "Cannot perform this operation on an open dataset";
inline constexpr const char* kUnknownFieldType = "Field '%s' is of an unknown type";
inline constexpr const char* kFieldIndexOutOfRange = "Field index out of range";
inline constexpr const char* kOutOfMemory = "Out of memory";
inline constexpr const char* kRecordOutOfRange = "Record index out of range";
inline constexpr const char* kFieldReadOnly = "Field '%s' cannot be modified";
inline constexpr const char* kNotBlobField = "Field '%s' is not a blob field";
inline constexpr const char* kInvalidTypeConversion = "Invalid type conversion for field '%s'";
inline constexpr const char* kFieldRangeError =
    "%s is not a valid value for field '%s'. The allowed range is %s to %s";
inline constexpr const char* kInvalidBoolValue = "'%s' is not a valid boolean value for field '%s'";
inline constexpr const char* kInvalidDateTimeValue = "%s is not a valid date and time for field '%s'";

}  // namespace korvane::loading_messages

namespace korvane {

// Errors of the memory table; the log shows them under the framework's class name.
class MemoryTableError : public Exception {
public:
    explicit MemoryTableError(const std::string& message) : Exception(message, "EDatabaseError") {}
};

// Errors of a table reader that are not the file readers' own.
class LoadingError : public Exception {
public:
    explicit LoadingError(const std::string& message) : Exception(message, "EDatabaseError") {}
};

}  // namespace korvane
