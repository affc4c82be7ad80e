#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "batch/batch_options.h"
#include "batch/export_targets.h"
#include "batch/table_report.h"

namespace korvane {

class ConsoleWriter;
class MemoryTable;
class TableReport;

// The tables named by one input path, as listInputs lists them (without subfolders).
std::vector<std::string> listInputTables(const std::string& inputPath);

// The batch conversion of a console run: every table of the inputs is loaded into a memory
// table of its own with the console loaders (the system codec on both sides, invalid
// characters taken as they are) and exported in the format (the name of one of
// exportFormats(); anything else is taken as "text"), each to a file of its own (see
// folderTargets), to the one output file, or to the output stream. Unless options.chunkRecords
// is 0, a table is read and exported that many records at a time (in every format),
// with the files, console lines and log entries of a table loaded whole. A table that cannot
// be converted is reported with its reason and the batch goes on. With more than one job,
// tables are converted at once and each table's console lines come together, in input
// order. Prints a closing summary, then the closing lines. Returns NoInput or UsageError,
// having converted nothing, when there is no table or the output cannot take them all.
BatchResult runBatch(ConsoleWriter& console, const BatchOptions& options);

// How one table of a batch ended.
struct TableOutcome {
    std::string table;
    std::string target;  // the file its export was written to
    TableResult result = TableResult::Refused;
    std::string reason;  // of a refusal or a failed export
    std::uint64_t records = 0;
    std::size_t problems = 0;
    std::string firstProblem;
};
// runBatch that also tells how each table ended: the tables in input order, then one refused
// entry (no table, the reason) for each input that named none.
BatchResult runBatchWithOutcomes(ConsoleWriter& console, const BatchOptions& options,
                                 std::vector<TableOutcome>& outcomes);

// Where a table's export goes when outputPath names a folder: into it under the table's file
// name with the format's extension, otherwise to outputPath itself.
std::string exportTargetName(const std::string& outputFormat, const std::string& tablePath,
                             const std::string& outputPath);

// Exports one loaded memory table through a table view of all its visible fields, printing
// the target name; an export failure is printed as the table path, " Export Error." and why.
void exportTable(ConsoleWriter& console, const MemoryTable& memTable, const BatchOptions& options,
                 const std::string& tablePath, const ExportTarget& target, TableReport& report);

// One table: refused before it is opened when inputRefusal() says so; otherwise loaded
// (in chunks or whole), exported and reported. The report tells how it ended.
void convertTable(ConsoleWriter& console, const std::string& tablePath, const ExportTarget& target,
                  const BatchOptions& options, TableReport& report);

}  // namespace korvane
