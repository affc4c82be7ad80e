#pragma once

#include <string>

#include "common/error_sink.h"
#include "export/export_formats.h"
#include "export/export_settings.h"
#include "export/grid_view.h"
#include "export/table_writer.h"

namespace korvane {

// Writes any cell table (the information panel's, say) in a display format, with the extension
// rule of the grid exports; a text cut to fit an Excel cell is reported to errors with the
// given sender. Returns the name written to. A data format raises "Grid view does not exist":
// a cell table holds display texts only.
std::string exportCellTable(ExportFormat format, const std::string& fileName, const CellTable& cells,
                            const GridExportSettings& settings, const std::string& senderClass,
                            const std::string& senderName, ErrorSink& errors = ErrorSink::current());

// The export of a table view held whole: the format's writer (see makeTableWriter) given
// the view's records (every one, or its selection) in one batch; returns the name written to. Raises "Grid view does not
// exist" when there is no view, "Can't create the export output file" when the target cannot
// be made; a text cut to fit an Excel cell is reported to errors. Every format is written
// whole or not at all: the target keeps what it held until the new file is complete.
// With a maker, the writer it makes writes instead of the format's own.
std::string exportGridView(ExportFormat format, const std::string& fileName, const GridView* view,
                           const GridExportSettings& settings, ErrorSink& errors = ErrorSink::current(),
                           const TableWriterMaker& maker = {});

}  // namespace korvane
