#pragma once

#include <functional>
#include <optional>

#include <QFont>
#include <QString>

class QPrinter;
class QWidget;

namespace korvane::viewer {

struct PagedReport;

// The modal dialogs the export, font and printing actions open. Each goes through a
// replaceable chooser so that the actions can run without a user (the tests set them).

// The save dialog "Save Results As": proposed file name, default suffix (without dot) and
// the position, from 1, of the filter of saveDialogFilters() it starts with.
struct SaveRequest {
    QString fileName;
    QString defaultSuffix;
    int filterPosition = 1;
    // What the export writes ("3 selected rows", "all 40 rows"); empty when not rows.
    QString scope;
};

// "Save Results As — all 40 rows".
QString saveDialogTitle(const SaveRequest& request);

struct WindowDialogs {
    // The chosen file name, empty when cancelled.
    std::function<QString(QWidget* parent, const SaveRequest& request)> saveFileName;
    // The chosen font, nothing when cancelled.
    std::function<std::optional<QFont>(QWidget* parent, const QFont& initial)> font;
    // The print dialog over printer: true when confirmed.
    std::function<bool(QWidget* parent, QPrinter& printer)> print;
    // The print preview of report on printer's paper; true when the user asked from it for
    // the report to be printed.
    std::function<bool(QWidget* parent, QPrinter& printer, const PagedReport& report)> preview;

    // The Qt dialogs.
    static WindowDialogs standard();
};

// The dialogs in use; replaced by tests, restored with standard().
WindowDialogs& windowDialogs();

// The filter names of the save dialog, in their positions: the export formats' filters and
// the dialog's own (see export_file_name.h).
QStringList saveDialogFilters();

}  // namespace korvane::viewer
