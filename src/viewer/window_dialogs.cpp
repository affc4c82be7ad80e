#include "viewer/window_dialogs.h"

#include <algorithm>
#include <map>

#include <QFileDialog>
#include <QFontDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>

#include "export/export_formats.h"
#include "viewer/export_file_name.h"
#include "viewer/report_preview.h"
#include "viewer/viewer_messages.h"

namespace korvane::viewer {

namespace {

QString showSaveDialog(QWidget* parent, const SaveRequest& request) {
    QFileDialog dialog(parent, saveDialogTitle(request));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = saveDialogFilters();
    dialog.setNameFilters(filters);
    const int position = std::clamp(request.filterPosition, 1, static_cast<int>(filters.size()));
    dialog.selectNameFilter(filters.at(position - 1));
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

std::optional<QFont> showFontDialog(QWidget* parent, const QFont& initial) {
    bool confirmed = false;
    const QFont chosen = QFontDialog::getFont(&confirmed, initial, parent);
    if (!confirmed) return std::nullopt;
    return chosen;
}

bool showPrintDialog(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool showPreviewDialog(QWidget* parent, QPrinter& printer, const PagedReport& report) {
    ReportPreview dialog(printer, report, parent);
    bool printAsked = false;
    QObject::connect(&dialog, &ReportPreview::printRequested, &dialog, [&printAsked] { printAsked = true; });
    dialog.exec();
    return printAsked;
}

}  // namespace

// The title says what will be written: a click selects a row, and then only that row goes.
// Its parts are set apart by the dash the window system puts before the program's name.
QString saveDialogTitle(const SaveRequest& request) {
    QString title = QStringLiteral("Save Results As");
    if (!request.scope.isEmpty()) title += QString::fromUtf8(messages::titleDash) + request.scope;
    return title;
}

WindowDialogs WindowDialogs::standard() {
    return {showSaveDialog, showFontDialog, showPrintDialog, showPreviewDialog};
}

WindowDialogs& windowDialogs() {
    static WindowDialogs dialogs = WindowDialogs::standard();
    return dialogs;
}

QStringList saveDialogFilters() {
    std::map<int, QString> byPosition = {{kDatasetFilterPosition, QStringLiteral("Client Dataset File(*.cds)")},
                                         {kIniFilterPosition, QStringLiteral("Ini Files (*.ini)")}};
    for (const ExportFormatInfo& format : exportFormats()) {
        const std::string_view filter = format.saveFilter;
        byPosition.emplace(format.saveFilterPosition,
                           QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size())));
    }
    QStringList filters;
    for (const auto& [position, filter] : byPosition) filters.append(filter);
    return filters;
}

}  // namespace korvane::viewer
