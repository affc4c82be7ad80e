// The selected table: its entry in the table list, its information panel, and what the data
// page loads of it.
#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include "common/host_codepage.h"
#include "encoding/codec_aliases.h"
#include "viewer/data_page.h"
#include "viewer/main_window.h"
#include "viewer/property_grid.h"
#include "viewer/table_directory.h"
#include "viewer/table_info_text.h"
#include "viewer/table_inspector.h"
#include "viewer/viewer_messages.h"
#include "viewer/window_status.h"

namespace korvane::viewer {

namespace {

constexpr int kFileNameColumn = 0;

}  // namespace

void MainWindow::selectTable(const QString& fileName) {
    for (int i = 0; i < tableList_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tableList_->topLevelItem(i);
        if (item->text(kFileNameColumn) != fileName) continue;
        tableList_->setCurrentItem(item);
        tableList_->scrollToItem(item);
        return;
    }
}

QString MainWindow::selectedTablePath() const {
    const QList<QTreeWidgetItem*> selected = tableList_->selectedItems();
    if (selected.isEmpty()) return {};
    return directoryWithDelimiter() + selected.first()->text(kFileNameColumn);
}

// The detail page shown tells the reader: the selection has put up the page of its format.
TableRequest MainWindow::selectedTableRequest() const {
    TableRequest request;
    request.path = selectedTablePath();
    QWidget* const details = detailPages_->currentWidget();
    if (details == paradoxDetails_) request.kind = TableKind::Paradox;
    if (details == dbaseDetails_) request.kind = TableKind::Dbase;
    // A source codec only when one was chosen for the table or detected: without one, each
    // table is read in its own code page.
    const CodecKind source = tableSourceKind();
    const bool ownCodePage = source == localeDefaultCodecKind() && !chosenForTable_.contains(currentTablePath_) &&
                             tableCodePage_.detectedKind() == CodecKind::None;
    request.conversion = {ownCodePage ? CodecKind::None : source,
                          destinationKind_,
                          conversion_.decodingAction,
                          conversion_.encodingAction,
                          conversion_.decodingReplacement,
                          conversion_.encodingReplacement};
    return request;
}

void MainWindow::inspectSelectedTable() {
    const QList<QTreeWidgetItem*> selected = tableList_->selectedItems();
    if (selected.isEmpty()) return;
    currentTablePath_ = directoryWithDelimiter() + selected.first()->text(kFileNameColumn);
    dataPage_->setCurrentTablePath(currentTablePath_);
    status_->showTablePath(currentTablePath_);

    fieldList_->clear();
    indexList_->clear();
    showFieldIndexTabs(false);
    tableCodePage_ = {};

    const QString extension = lowerCaseExtension(currentTablePath_);
    TableInspector::Inspection inspection;
    try {
        if (extension == QLatin1String(".db")) {
            detailPages_->setCurrentWidget(paradoxDetails_);
            inspection = inspector_->inspectParadox(currentTablePath_);
            findSelectedCodePage(TableKind::Paradox);
        } else if (extension == QLatin1String(".dbf")) {
            detailPages_->setCurrentWidget(dbaseDetails_);
            inspection =
                inspector_->inspectDbase(directoryBox_->currentText(), selected.first()->text(kFileNameColumn));
            showFieldIndexTabs(inspection.hasIndexes);
            findSelectedCodePage(TableKind::Dbase);
        } else {
            status_->showTable(currentTablePath_, QString(), QString());
            return;
        }
    } catch (...) {
        paradoxProperties_->expandAll();
        dbaseProperties_->expandAll();
        rejectSelectedTable();
        return;
    }
    paradoxProperties_->expandAll();
    dbaseProperties_->expandAll();
    status_->showTable(currentTablePath_, messages::tableKindText(inspection.level), selectedCodePageText());
    // A table opened or chosen while the grid shows goes straight into it.
    if (pages_->currentWidget() == dataPage_) dataPage_->showSelectedTable();
}

// A table whose header names no code page is read in the one its text shows. Detection is
// advice: a table it cannot read reports itself when it loads.
void MainWindow::findSelectedCodePage(TableKind kind) {
    try {
        tableCodePage_ =
            findTableCodePage(QFile::encodeName(currentTablePath_).toStdString(), localeDefaultCodecKind());
    } catch (...) {
        tableCodePage_ = {};
    }
    PropertyGrid* grid = kind == TableKind::Paradox ? paradoxProperties_ : dbaseProperties_;
    // A dBase table that names its code page keeps showing the code page in use.
    if (kind == TableKind::Paradox || tableCodePage_.stated == 0) {
        grid->setText(QLatin1String(messages::codePageRow),
                      QString::fromStdString(codePageCaption(tableCodePage_, localeAnsiCodePage())));
    }
    showTableSource();
}

QString MainWindow::selectedCodePageText() const {
    const CodecKind source = selectedTableRequest().conversion.sourceKind;
    if (const CodecAlias* alias = findCodecAliasByKind(source)) return QString::fromStdString(codecCaption(*alias));
    const int own = tableCodePage_.stated != 0 ? tableCodePage_.stated : localeAnsiCodePage();
    return messages::codePageStatusText(own);
}

CodecKind MainWindow::tableSourceKind() const {
    const auto chosen = chosenForTable_.constFind(currentTablePath_);
    if (chosen != chosenForTable_.constEnd()) return *chosen;
    const CodecKind detected = tableCodePage_.detectedKind();
    return detected != CodecKind::None ? detected : sourceKind_;
}

// Runs after the selection change has been handled completely: the view that reported the
// selection may still be working with the entry that is about to go.
void MainWindow::rejectSelectedTable() {
    const QString tablePath = currentTablePath_;
    const QString fileName = QFileInfo(tablePath).fileName();
    QMetaObject::invokeMethod(
        this,
        [this, tablePath, fileName] {
            QMessageBox::information(this, QApplication::applicationName(),
                                     messages::unsupportedTableText(tablePath), QMessageBox::Ok);
            removeTableEntry(fileName);
        },
        Qt::QueuedConnection);
}

// The entry that takes the removed one's place becomes current without being selected, so
// that the keyboard goes on from where the user was and no other table is opened unasked.
void MainWindow::removeTableEntry(const QString& fileName) {
    const QSignalBlocker blocker(tableList_);
    int removedAt = -1;
    for (int i = tableList_->topLevelItemCount() - 1; i >= 0; --i) {
        if (tableList_->topLevelItem(i)->text(kFileNameColumn) != fileName) continue;
        delete tableList_->takeTopLevelItem(i);
        removedAt = i;
    }
    tableList_->clearSelection();
    const int count = tableList_->topLevelItemCount();
    if (removedAt >= 0) status_->setTableCount(count);
    if (removedAt >= 0 && count > 0) {
        const QModelIndex next = tableList_->model()->index(std::min(removedAt, count - 1), kFileNameColumn);
        tableList_->selectionModel()->setCurrentIndex(next, QItemSelectionModel::NoUpdate);
    } else {
        tableList_->setCurrentItem(nullptr);
    }
    clearInspection();
}

void MainWindow::clearInspection() {
    paradoxProperties_->clearValues();
    dbaseProperties_->clearValues();
    fieldList_->clear();
    indexList_->clear();
    showFieldIndexTabs(false);
    detailPages_->setCurrentWidget(accessDetails_);
    status_->clearTable();
}

void MainWindow::showFieldIndexTabs(bool visible) {
    if (!visible && fieldsAndIndexes_->currentWidget() == indexList_) {
        fieldsAndIndexes_->setCurrentWidget(fieldList_);
    }
    fieldsAndIndexes_->tabBar()->setVisible(visible);
}

}  // namespace korvane::viewer
