#pragma once

#include <string>
#include <vector>

#include "batch/input_tables.h"
#include "export/table_writer.h"

namespace korvane {

// Where a batch writes: a folder (one export per table), one file (the export of one table),
// or a stream: standard output ("-", /dev/stdout, whatever file it is redirected to), or
// anything that exists and is neither a folder nor a regular file (a device, a FIFO), which
// is written to as it is and never replaced.
enum class OutputKind { Folder, File, Stream };
OutputKind outputKindOf(const std::string& outputPath);

// Whether the stream an output names is this process's standard output ("-", /dev/stdout,
// or a name of the very file standard output writes to).
bool isStandardOutput(const std::string& outputPath);

// Where a table's export goes and what the console calls it.
struct ExportTarget {
    std::string file;   // the file the exporter writes
    std::string shown;  // the name the console shows for it
    TableWriterMaker writer = {};  // the writer to use instead of the format's (an archive's table); null: the format's
};

// The export file of every table in a folder: the table's subfolder under outputFolder, the
// table's name with the format's extension (orders.db as csv: orders.csv). Tables that
// would share one name keep their own extension in it (orders.db.csv, orders.dbf.csv), and
// tables that still share one (the same name in two input folders) are numbered in input
// order after the first (orders.dbf.csv, orders.dbf_2.csv), so no export overwrites another.
std::vector<std::string> folderTargets(const std::vector<InputTable>& tables, const std::string& outputFolder,
                                       const std::string& fileExtension);

}  // namespace korvane
