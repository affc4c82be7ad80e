#pragma once

#include <string>
#include <string_view>

#include "common/error_sink.h"
#include "export/grid_view.h"
#include "export/text_writer.h"

namespace korvane {

enum class ExportFormat { Html, Xml, Excel, Text };

// One export format as the batch names it: "html" → ".html", "excel" → ".xls",
// "text" → ".txt", "xml" → ".xml"; the extension argument is the extension without its dot.
struct ExportFormatInfo {
    std::string_view name;
    std::string_view fileExtension;
    std::string_view extensionArgument;
    ExportFormat format;
};
// nullptr for a name that is none of the four.
const ExportFormatInfo* findExportFormat(std::string_view name);

struct GridExportSettings {
    // Every record, or only the view's selected ones.
    bool saveAll = true;
    // When not empty, replaces the target's extension ("." and the argument).
    std::string extension;
    // Text exports only: separator and the strings around each value.
    TextExportSettings text;
};

// Writes any cell table (the information panel's, say) in a format, with the extension rule
// of the grid exports; a text cut to fit an Excel cell is reported to errors with the given
// sender. Returns the name written to.
std::string exportCellTable(ExportFormat format, const std::string& fileName, const CellTable& cells,
                            const GridExportSettings& settings, const std::string& senderClass,
                            const std::string& senderName, ErrorSink& errors = ErrorSink::current());

// The export operations of a table view. Each writes the view's cells (see GridCellTable) to
// the target in its format and returns the name written to. Raises "Grid view does not
// exist" when there is no view, "Can't create the export output file" when the target cannot
// be made; a text cut to fit an Excel cell is reported to errors.
std::string exportGridView(ExportFormat format, const std::string& fileName, const GridView* view,
                           const GridExportSettings& settings, ErrorSink& errors = ErrorSink::current());

}  // namespace korvane
