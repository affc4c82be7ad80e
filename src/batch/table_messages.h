#pragma once

#include <string>

namespace korvane {

class ConsoleWriter;
class TableReport;

// The console lines of a table that did not convert cleanly. Each keeps the line the
// console always printed and adds the reason after it; all go among the errors.

// "<table> Unsupported database file. <reason>"; the report is marked refused.
void showRefusal(ConsoleWriter& console, const std::string& tablePath, TableReport& report, const std::string& reason);
// "<table> Export Error. <reason>", the reason made to name what stood in the way when the
// export could not make its file; the report is marked not exported.
void showExportFailure(ConsoleWriter& console, const std::string& tablePath, const std::string& target,
                       TableReport& report, const std::string& reason);
// For a table that was exported with errors reported on the way: how many, and the first.
void showProblems(ConsoleWriter& console, const std::string& tablePath, const TableReport& report);

// Why an export file could not be made at target: its folder is missing or may not be
// written to, or the target is a folder or a file that may not be replaced. Empty when
// nothing of this is found.
std::string targetObstacle(const std::string& target);

}  // namespace korvane
