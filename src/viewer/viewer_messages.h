#pragma once

#include <QString>

namespace korvane::viewer::messages {

// Every message the window shows or prints, in one place.

// Shown when a selected table cannot be read; follows the table path and two line breaks.
inline constexpr const char* unsupportedDatabaseFile = "Unsupported database file.";
// Printed on standard error when window mode starts without a display.
inline constexpr const char* noDisplay =
    "korvane: no display found (DISPLAY and WAYLAND_DISPLAY are unset, QT_QPA_PLATFORM is not set).\n"
    "Start the window from a graphical session, or use the console mode (korvane -c -h).\n";

// Asked before a large table is reloaded in another character set.
inline constexpr const char* refreshCurrentTable = "Would you like to refresh the current table?";

// "<path>\n\nUnsupported database file."
QString unsupportedTableText(const QString& tablePath);
// The table-count status item: "3 tables" (also "1 tables").
QString tableCountText(qsizetype count);

}  // namespace korvane::viewer::messages
