#pragma once

#include <string>

#include "batch/input_tables.h"
#include "export/export_formats.h"

namespace korvane {

// Whether an output path names a database file of the format, which is a file to write even
// when it does not exist yet (any other such path becomes an output folder): a path ending
// in ".sqlite" for sqlite, ".sql" for pgsql, in any case, that is no folder.
bool namesDatabaseFile(const std::string& outputPath, const ExportFormatInfo& format);

// Whether a batch writes every table into one database: the output names a database file of
// the format (or is standard output or another stream, for pgsql, whose script is text) and
// the inputs are a folder or more than one table.
bool writesOneDatabase(const std::string& outputPath, const ExportFormatInfo& format,
                       const std::vector<std::string>& inputPaths, const InputListing& listing);

}  // namespace korvane
