#pragma once

#include "batch/batch_options.h"
#include "batch/input_tables.h"
#include "export/export_formats.h"

namespace korvane {

class ConsoleWriter;

// The batch of a run that writes every table into one database (see writesOneDatabase): the
// tables one after another (whatever -j says: one database takes one table at a time), each
// loaded as convertTable loads it and written into a table of its own, named after its file
// (see SqlNameSet; the catalog's name is reserved), then the catalog korvane_tables with a
// row for every table of the input, all in one transaction. A table that fails is left out
// of the database, and its catalog row and a line after the summary say why. Prints the
// summary and the closing lines.
BatchResult convertIntoOneDatabase(ConsoleWriter& console, const BatchOptions& options, const InputListing& listing,
                                   const ExportFormatInfo& format);

}  // namespace korvane
