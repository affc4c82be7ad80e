#pragma once

#include <cstddef>

#include <QString>

// Every text of the window that the user, the settings file or the exception log sees, in
// one place. The names of the settings and of the log were fixed long before the classes got
// their present names, so they no longer match them.
namespace korvane::viewer::messages {

// Shown when a selected table cannot be read; follows the table path and two line breaks.
inline constexpr const char* unsupportedDatabaseFile = "Unsupported database file.";
// Printed on standard error when window mode starts without a display.
inline constexpr const char* noDisplay =
    "korvane: no display found (DISPLAY and WAYLAND_DISPLAY are unset, QT_QPA_PLATFORM is not set).\n"
    "Start the window from a graphical session, or use the console mode (korvane -c -h).\n";

// Between the parts of a window's title ("Save Results As — all 40 rows"): the dash the
// window system puts before the program's name, so that a title has one kind of dash.
inline constexpr const char* titleDash = " \u2014 ";
// Asked before a large table is reloaded in another character set.
inline constexpr const char* refreshCurrentTable = "Would you like to refresh the current table?";

// The progress dialogs of printing and previewing.
inline constexpr const char* layingOutReport = "Laying out the report...";
inline constexpr const char* printingReport = "Printing the report...";
// Asked before a report of many pages prints: "The report has 37,736 pages. Print them all?"
QString longReportText(int pages);

// Which rows a grid export writes: "3 selected rows", "1 selected row", "all 40 rows".
QString rowScopeText(std::size_t rows, bool selected);
// The status bar after a grid export: "all 40 rows written to /home/u/ORDERS.html".
QString exportWrittenText(const QString& scope, const QString& fileName);
QString copiedToClipboardText(const QString& scope);
QString exportFailedText(const QString& fileName);

// ---- copying, finding and going to a record
// "3 rows of 2 columns copied to the clipboard"
QString copiedCellsText(std::size_t rows, std::size_t columns);
// "The selection holds 12,000,000 cells; at most 5,000,000 are copied at once. Nothing was copied."
QString tooManyCellsText(std::size_t cells, std::size_t most);
// The find bar: "Not found", "Found in record 4,512", "... (from the top again)".
inline constexpr const char* notFound = "Not found";
QString foundText(std::size_t record, bool wrapped);
// "Record 12 is not among the rows shown"
QString recordNotShownText(std::size_t record);

// "<path>\n\nUnsupported database file."
QString unsupportedTableText(const QString& tablePath);
// The table-count status item: "3 tables", "1 table".
QString tableCountText(qsizetype count);

// ---- status bar: the grid's rows and the table shown

// A count with the locale's group separator, also in the C locale: "1,000,000".
QString groupedNumber(qulonglong value);
// The grid's rows: "Row 4,512 of 1,000,000"; under a filter "Row 12 · 412 of 1,000,000 shown";
// with no current row "1,000,000 records" or "412 of 1,000,000 shown". row counts from 1, 0
// for none.
QString rowStatusText(qulonglong row, qulonglong shown, qulonglong total, bool filtered);
inline constexpr const char* filteringRows = "Filtering...";
// The table's kind after its level: "dBase IV table", "Paradox 7.0 table".
QString tableKindText(const QString& level);
// The code page its text is read in: "Code page 1252", or the codec chosen or detected for
// it, "Cyrillic (Windows-1251)".
QString codePageStatusText(int codePage);

// ---- information panel: "Code Page" of a table whose header names none

// "none (detected: CP-866, likely)": the codec's name in the codec list.
inline constexpr const char* codePageDetected = "none (detected: %1, likely)";
// Text with no character above 0x7F: every code page reads it alike.
inline constexpr const char* codePagePlainAscii = "none (plain ASCII)";
// No codec reads the text well enough: the host's ANSI code page is used, as for any table
// that names none.
inline constexpr const char* codePageNotDetected = "none (not detected, %1 used)";
inline constexpr const char* codePageNone = "none";
inline constexpr const char* codePageRow = "Code Page";

// ---- settings file: sections and keys

inline constexpr const char* directorySection = "Open Directory";
inline constexpr const char* styleSection = "Style";
inline constexpr const char* sourceCodecSection = "Character Encoding (Source)";
inline constexpr const char* destinationCodecSection = "Character Encoding (Destination)";
// The marked entry of the style and codec sections.
inline constexpr const char* activeKey = "active";
inline constexpr const char* decodingSection = "Decoding Action On Invalid Character";
inline constexpr const char* encodingSection = "Encoding Action On Invalid Character";
inline constexpr const char* decodingActionKey = "SourceCodecAction";
inline constexpr const char* encodingActionKey = "DestCodecAction";
inline constexpr const char* replacementKey = "Replace-char";
inline constexpr const char* lookAndFeelSection = "Look And Feel Controller";
inline constexpr const char* lookAndFeelKindKey = "Kind";
inline constexpr const char* nativeStyleKey = "NativeStyle";
// The window as it was left: its normal place and size, whether it filled the screen, the
// table list's share of its panel, the page shown and the table selected.
inline constexpr const char* windowSection = "Window";
inline constexpr const char* leftKey = "Left";
inline constexpr const char* topKey = "Top";
inline constexpr const char* widthKey = "Width";
inline constexpr const char* heightKey = "Height";
inline constexpr const char* maximizedKey = "Maximized";
inline constexpr const char* splitterKey = "Splitter";
inline constexpr const char* pageKey = "Page";
inline constexpr const char* tableKey = "Table";
inline constexpr const char* generalPageValue = "General";
inline constexpr const char* dataPageValue = "Data";
// The grid's switches, "0" or "-1" each, keyed as their toolbar buttons read.
inline constexpr const char* gridViewSection = "Grid View";
// The folder the last file export went to.
inline constexpr const char* exportSection = "Export";
inline constexpr const char* exportFolderKey = "Folder";

// ---- exception log: the sender columns of the window's reports

inline constexpr const char* windowClassName = "T_frmPDX";
inline constexpr const char* windowObjectName = "_frmPDX";
inline constexpr const char* gridClassName = "QTableView";
inline constexpr const char* gridObjectName = "pdxTV";
// The class of the information panels' export source.
inline constexpr const char* propertyGridClassName = "PropertyGrid";

// The class names the log shows for exceptions that escape an event handler of the window's
// own classes; other classes appear under their own name.
struct LoggedClassName {
    const char* className;
    const char* loggedAs;
};
inline constexpr LoggedClassName loggedClassNames[] = {
    {"MainWindow", windowClassName},
    {"DataPage", "QWidget"},  // the data page was a plain widget
    {"EncodingDialog", "T_frmCharacterEncoding"},
    {"AboutDialog", "T_frmAbout"},
};

// The name the log gives a class: its logged name when it has one, else the name itself.
QString loggedClassName(const QString& className);

}  // namespace korvane::viewer::messages
