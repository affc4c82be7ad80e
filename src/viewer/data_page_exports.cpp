// The grid's exports: into files and onto the clipboard.
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

#include "app/process_context.h"
#include "common/file_names.h"
#include "loading/memory_table.h"
#include "viewer/action_builders.h"
#include "viewer/export_button.h"
#include "viewer/data_page.h"
#include "viewer/export_file_name.h"
#include "viewer/format_actions.h"
#include "viewer/grid_style_menus.h"
#include "viewer/memory_table_model.h"
#include "viewer/table_view_export.h"
#include "viewer/viewer_messages.h"

namespace korvane::viewer {

void DataPage::createExportActions() {
    sendToFormatActions_ =
        formatActions(this, FormatEntries::Grid, [this](const ExportFormatInfo& format) { exportGrid(format); });
    sendToClipboardAction_ = namedAction(this, "actSendToClipboard", QStringLiteral("&Clipboard..."));
    connect(sendToClipboardAction_, &QAction::triggered, this, &DataPage::copyGridToClipboard);
}

// The grid's popup: copying the cells, the send-to entries, then the styles.
void DataPage::createGridMenu() {
    gridMenu_ = new QMenu(this);
    gridMenu_->setObjectName(QStringLiteral("PopupMenuGrid"));
    gridMenu_->addActions(editActions().mid(0, 2));
    gridMenu_->addSeparator();
    gridSendToMenu_ = addSendToMenu(*gridMenu_, sendToFormatActions_ + QList<QAction*>{sendToClipboardAction_});
    gridMenu_->addSeparator();
    styleMenus_->addMenusTo(*gridMenu_);
    popupOnRightClick(*grid_, *gridMenu_);
}

// The export button's menu: copies of the grid's send-to entries; the one chosen last is the
// button's click.
void DataPage::createExportMenu() { exportButton_->setEntries(gridSendToMenu_->actions()); }

void DataPage::enableGridActions() {
    const bool idle = !loading();
    // Every send-to entry, whichever formats the menus hold.
    for (QAction* entry : gridSendToMenu_->actions() + exportButton_->menu()->actions()) entry->setEnabled(idle);
    printPreviewAction_->setEnabled(idle);
    printAction_->setEnabled(idle);
    exportButton_->button()->setEnabled(idle);
}

QString DataPage::ExportRows::scope() const {
    const std::size_t rows = saveAll ? view.table.recordCount() : view.selectedRecords.size();
    return messages::rowScopeText(rows, selected);
}

DataPage::ExportRows DataPage::exportRows() const {
    ExportRows rows{gridViewOf(*grid_, *memoryTable_, gridLook()), false, false};
    rows.view.textCodePage = exportTextPage_;
    rows.selected = !rows.view.selectedRecords.empty();
    if (!rows.selected && model_->layout() != nullptr) {
        rows.view.selectedRecords = model_->shownRecords();
    } else if (!rows.selected) {
        rows.saveAll = true;
    }
    return rows;
}

void DataPage::exportGrid(const ExportFormatInfo& format) {
    const bool hasTable = model_->table() != nullptr;
    const std::optional<ExportRows> rows = hasTable ? std::optional<ExportRows>(exportRows()) : std::nullopt;
    const QString scope = rows ? rows->scope() : QString();
    const QString fileName = askExportFileName(window(), currentTablePath_, format, scope);
    if (fileName.isEmpty()) return;
    try {
        GridExportSettings settings;
        settings.extension = format.extensionArgument;
        if (format.format == ExportFormat::Text) settings.text = {"", "|", ""};
        settings.tableName = fileTitle(QFile::encodeName(currentTablePath_).toStdString());
        settings.saveAll = !rows || rows->saveAll;
        const std::string written =
            exportGridView(format.format, QFile::encodeName(fileName).toStdString(), rows ? &rows->view : nullptr,
                           settings);
        emit exported(messages::exportWrittenText(scope, QFile::decodeName(written.c_str())));
    } catch (...) {
        processContext().reportCurrent(ExceptionSender::of(messages::windowClassName, messages::windowObjectName));
        emit exported(messages::exportFailedText(fileName));
    }
}

void DataPage::copyGridToClipboard() {
    if (model_->table() == nullptr) return;
    const ExportRows rows = exportRows();
    QGuiApplication::clipboard()->setText(gridClipboardText(rows.view, rows.saveAll));
    emit exported(messages::copiedToClipboardText(rows.scope()));
}

}  // namespace korvane::viewer
