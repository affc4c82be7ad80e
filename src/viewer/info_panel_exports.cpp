// Exports of the information panel and of the field list: into files and onto the clipboard.
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QStackedWidget>
#include <QTreeWidget>

#include "app/process_context.h"
#include "export/list_cell_table.h"
#include "viewer/action_builders.h"
#include "viewer/ansi_text.h"
#include "viewer/export_file_name.h"
#include "viewer/format_actions.h"
#include "viewer/main_window.h"
#include "viewer/property_grid.h"
#include "viewer/table_view_export.h"
#include "viewer/viewer_messages.h"

namespace korvane::viewer {

namespace {

ExceptionSender windowSender() { return ExceptionSender::of(messages::windowClassName, messages::windowObjectName); }

std::string cannotWrite(const QString& fileName) { return "Cannot write " + QFile::encodeName(fileName).toStdString(); }

}  // namespace

void MainWindow::createPanelExportActions() {
    panelFormatActions_ =
        formatActions(this, FormatEntries::Panel, [this](const ExportFormatInfo& format) { exportPanel(format); });

    fieldsToTextAction_ = namedAction(this, "act_Fields2Txt", QStringLiteral("&Text File..."));
    fieldsToIniAction_ = namedAction(this, "act_Fields2Ini", QStringLiteral("&Ini File..."));
    fieldsToClipboardAction_ = namedAction(this, "act_Fields2Clipboard", QStringLiteral("&Clipboard..."));
    connect(fieldsToTextAction_, &QAction::triggered, this, &MainWindow::saveFieldsAsText);
    connect(fieldsToIniAction_, &QAction::triggered, this, &MainWindow::saveFieldsLayout);
    connect(fieldsToClipboardAction_, &QAction::triggered, this, &MainWindow::copyFieldsToClipboard);
}

void MainWindow::createPanelMenus() {
    panelMenu_ = new QMenu(this);
    panelMenu_->setObjectName(QStringLiteral("PopupMenuInspector"));
    addSendToMenu(*panelMenu_, panelFormatActions_);
    popupOnRightClick(*paradoxProperties_, *panelMenu_);
    popupOnRightClick(*dbaseProperties_, *panelMenu_);

    fieldsMenu_ = new QMenu(this);
    fieldsMenu_->setObjectName(QStringLiteral("PopupMenuFields"));
    addSendToMenu(*fieldsMenu_, {fieldsToTextAction_, fieldsToIniAction_, fieldsToClipboardAction_});
    popupOnRightClick(*fieldList_, *fieldsMenu_);
    popupOnRightClick(*indexList_, *fieldsMenu_);
}

// The panel of the detail page shown.
void MainWindow::exportPanel(const ExportFormatInfo& format) {
    const QString fileName = askExportFileName(this, currentTablePath_, format);
    if (fileName.isEmpty()) return;
    const PropertyGrid& panel =
        detailPages_->currentWidget() == paradoxDetails_ ? *paradoxProperties_ : *dbaseProperties_;
    try {
        GridExportSettings settings;
        settings.extension = format.extensionArgument;
        if (format.format == ExportFormat::Text) settings.text = {" ", "", ""};
        const std::unique_ptr<ListCellTable> cells = inspectorCells(panel);
        exportCellTable(format.format, QFile::encodeName(fileName).toStdString(), *cells, settings,
                        messages::propertyGridClassName, panel.objectName().toStdString());
    } catch (...) {
        processContext().reportCurrent(windowSender());
    }
}

void MainWindow::copyFieldsToClipboard() { QGuiApplication::clipboard()->setText(treeListText(*fieldList_)); }

// The text goes through the clipboard, as the clipboard entry puts it there.
void MainWindow::saveFieldsAsText() {
    const QString fileName = askExportFileName(this, currentTablePath_, exportFormatInfo(ExportFormat::Text));
    if (fileName.isEmpty()) return;
    copyFieldsToClipboard();
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty()) return;
    QFile file(fileName);
    const std::string bytes = toHostAnsi(text);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        processContext().report(windowSender(), cannotWrite(fileName));
    }
}

void MainWindow::saveFieldsLayout() {
    const QString fileName = askExportFileName(this, currentTablePath_, QStringLiteral(".ini"), kIniFilterPosition);
    if (fileName.isEmpty()) return;
    if (!storeTreeListLayout(*fieldList_, fileName)) processContext().report(windowSender(), cannotWrite(fileName));
}

}  // namespace korvane::viewer
