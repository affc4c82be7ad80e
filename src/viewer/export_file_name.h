#pragma once

#include <QString>

class QWidget;

namespace korvane {
struct ExportFormatInfo;
}

namespace korvane::viewer {

// The save dialog's filters that are no export format's, at their positions in its list
// (from 1; see saveDialogFilters()). Each export format's filter stands where its row says.
inline constexpr int kDatasetFilterPosition = 1;
inline constexpr int kIniFilterPosition = 6;

// The save dialog every file export of the window opens. It proposes the export folder (the
// last export's, else the table's; see export_folder.h) and the file name of tablePath with
// extension (".html") in place of the table's, and selects
// the filter at filterPosition; the chosen file name, empty when cancelled. scope tells the
// user which rows go ("all 40 rows").
QString askExportFileName(QWidget* parent, const QString& tablePath, const QString& extension, int filterPosition,
                          const QString& scope = {});
// ... for a file of the export format: its extension and its filter.
QString askExportFileName(QWidget* parent, const QString& tablePath, const ExportFormatInfo& format,
                          const QString& scope = {});

}  // namespace korvane::viewer
