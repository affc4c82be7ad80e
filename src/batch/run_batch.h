#pragma once

#include <string>
#include <vector>

#include "batch/batch_options.h"

namespace korvane {

class ConsoleWriter;
class MemoryTable;

// The tables named by an input path: the path alone when it is an existing file (whatever
// its extension); for a directory its "*.dbf" entries, then its "*.db" entries, regular
// files only, each group sorted by name; otherwise nothing.
std::vector<std::string> listInputTables(const std::string& inputPath);

// The batch conversion of a console run: every table of the input is loaded into a memory
// table of its own with the console loaders (the system codec on both sides, invalid
// characters taken as they are) and exported in the format (the name of one of
// exportFormats(); anything else is taken as "text"). Unless options.chunkRecords
// is 0, a table is read and exported that many records at a time (in every format),
// with the files, console lines and log entries of a table loaded whole. A table that cannot
// be loaded is reported and skipped. With more than one job, tables are converted at once and
// each table's console lines come together, in input order. Returns false, having printed
// nothing, when no input table is found.
bool runBatch(ConsoleWriter& console, const BatchOptions& options);

// Where a table's export goes: into the output directory (when outputPath names one) under
// the table's file name with the format's extension, otherwise to outputPath itself.
std::string exportTargetName(const std::string& outputFormat, const std::string& tablePath,
                             const std::string& outputPath);

// Exports one loaded memory table through a table view of all its visible fields, printing
// the target name; an export failure is printed as the table path and " Export Error.".
void exportTable(ConsoleWriter& console, const MemoryTable& memTable, const std::string& outputFormat,
                 const std::string& tablePath, const std::string& outputPath);

}  // namespace korvane
