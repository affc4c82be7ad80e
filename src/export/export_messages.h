#pragma once

#include <string>

#include "common/exception.h"

namespace korvane {

// Every text the exporters raise or log, in one place.
namespace export_messages {
inline constexpr const char* gridViewDoesNotExist = "Grid view does not exist";
inline constexpr const char* cannotCreateOutputFile = "Can't create the export output file";
// The sender the exception log names for a grid export's cut texts.
inline constexpr const char* gridViewSender = "TGridView";
// A write to an export file that failed part-way (a full disk, say).
std::string writeFailed(const std::string& fileName, const std::string& reason);
// Logged when a text is longer than an Excel 97-2003 cell holds.
std::string excelTextCut(const std::string& sheetName, int row, int column, std::size_t length,
                         std::size_t limit);
}  // namespace export_messages

// An export that cannot be carried out; the message is one of the texts above.
class EExportError : public Exception {
public:
    explicit EExportError(const std::string& message) : Exception(message, "EExportError") {}
};

// A write to an export file that failed after the file was made.
class EWriteError : public Exception {
public:
    explicit EWriteError(const std::string& message) : Exception(message, "EWriteError") {}
};

}  // namespace korvane
