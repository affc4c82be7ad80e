#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace korvane {

class CellTable;
class TableWriter;
struct GridExportSettings;
struct WriterOptions;

// The format an export writes; each has its row in exportFormats().
enum class ExportFormat { Html, Xml, Excel, Text, Csv, Xlsx, Sqlite, Pgsql };

// A display format writes the cells as the grid shows them; a data format writes each value
// with its kind, for tools that load data.
enum class FormatKind { Display, Data };

// Receives the message of a text that had to be cut to fit a cell.
using ExportWarning = std::function<void(const std::string& message)>;

// What a display format writes: cells laid out as a grid shows them, into the target.
struct CellsJob {
    const CellTable& cells;
    const std::string& target;
    const GridExportSettings& settings;
    const ExportWarning& warn;
};

// A display format writes a whole cell table; the records of a table reach it through the
// one adapter from batches to cells (see CellFormatWriter).
using CellsWriter = void (*)(const CellsJob& job);
// A data format's writer takes the batches as they come.
using WriterMaker = std::unique_ptr<TableWriter> (*)(WriterOptions options);

// One export format: every name it goes by, in the console and in the window, and its writer.
struct ExportFormatInfo {
    std::string_view name;               // as -f takes it: "html"
    std::string_view fileExtension;      // ".html"
    std::string_view extensionArgument;  // the extension without its dot: "html"
    std::string_view caption;            // of its send-to entries: "HT&ML File..."
    std::string_view saveFilter;         // its filter in the save dialog: "HTML (*.html)"
    int saveFilterPosition;              // where that filter stands in the dialog's list, from 1
    std::string_view gridActionName;     // object name of the grid's send-to entry
    std::string_view panelActionName;    // ... of the information panel's (display formats only)
    FormatKind kind;
    ExportFormat format;
    CellsWriter writeCells;  // display formats; null for the data formats
    WriterMaker makeWriter;  // data formats; null for the display formats
};

// Every export format, in the order the usage line and the send-to menus list them.
std::span<const ExportFormatInfo> exportFormats();
// nullptr for a name that is none of them (names are matched exactly, in lower case).
const ExportFormatInfo* findExportFormat(std::string_view name);
const ExportFormatInfo& exportFormatInfo(ExportFormat format);
// Every format's name, as the usage and the errors list them: "html, text, ...".
std::string exportFormatNames();

}  // namespace korvane
