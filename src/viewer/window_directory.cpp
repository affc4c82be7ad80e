// The directory box with its history, listing a directory's tables, and opening single files.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QTreeWidget>

#include "app/process_context.h"
#include "app/recent_list.h"
#include "viewer/combo_recent_list.h"
#include "viewer/data_page.h"
#include "viewer/main_window.h"
#include "viewer/table_directory.h"
#include "viewer/viewer_messages.h"
#include "viewer/window_status.h"

namespace korvane::viewer {

namespace {

constexpr int kSizeColumn = 1;

}  // namespace

QString MainWindow::directoryWithDelimiter() const { return withTrailingDelimiter(directoryBox_->currentText()); }

void MainWindow::setDirectoryText(const QString& directory) {
    directoryBox_->setEditText(directory);
    listDirectory();
}

void MainWindow::listDirectory() {
    if (!openDirectoryAction_->isEnabled()) return;
    const QString directory = directoryBox_->currentText();
    if (directory.isEmpty() || !QFileInfo(directory).isDir()) return;

    struct ReenableWhenDone {
        QAction* action;
        ~ReenableWhenDone() { action->setEnabled(true); }
    } reenable{openDirectoryAction_};
    openDirectoryAction_->setEnabled(false);
    dataPage_->detachTable();
    tableList_->clear();
    tableList_->setColumnHidden(kSizeColumn, false);
    const QList<TableFileEntry> tables = listTableFiles(directory);
    for (const TableFileEntry& table : tables) {
        auto* item = new QTreeWidgetItem(tableList_, QStringList{table.fileName, QString::number(table.size)});
        item->setTextAlignment(kSizeColumn, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Emptying the list selected nothing: the panel no longer shows a table of the last list.
    clearInspection();
    if (!tables.isEmpty()) {
        putDirectoryOnTopOfHistory(directory);
        saveDirectoryHistory();
        status_->setTableCount(tables.size());
    }
}

// The history holds each folder once, in one spelling (no trailing delimiter), however it
// was typed, chosen or opened.
void MainWindow::putDirectoryOnTopOfHistory(const QString& directory) {
    const QString text = directoryBox_->currentText();
    const QSignalBlocker blocker(directoryBox_);
    const QString cleaned = QDir::cleanPath(directory);
    for (int i = directoryBox_->count() - 1; i >= 0; --i) {
        if (QDir::cleanPath(directoryBox_->itemText(i)) == cleaned) directoryBox_->removeItem(i);
    }
    directoryBox_->insertItem(0, cleaned);
    directoryBox_->setCurrentIndex(-1);
    directoryBox_->setEditText(text);
}

void MainWindow::saveDirectoryHistory() {
    const ComboRecentList box(*directoryBox_);
    saveRecentList(box, messages::directorySection, processContext().iniFile);
}

void MainWindow::loadDirectoryHistory() {
    {
        const QSignalBlocker blocker(directoryBox_);
        ComboRecentList box(*directoryBox_);
        loadRecentList(box, messages::directorySection, processContext().iniFile);
    }
    // Entries saved in two spellings of one folder become one.
    QStringList saved;
    for (int i = 0; i < directoryBox_->count(); ++i) saved.push_back(directoryBox_->itemText(i));
    for (auto it = saved.crbegin(); it != saved.crend(); ++it) putDirectoryOnTopOfHistory(*it);
    // A first start shows the documents folder without making it history: only a listing
    // that finds tables does that.
    const QString shown = directoryBox_->currentText();
    if (!shown.isEmpty() && directoryBox_->count() > 0) putDirectoryOnTopOfHistory(shown);
    listDirectory();
}

void MainWindow::browseForDirectory() {
    const QString current = directoryBox_->currentText();
    const QString start = QFileInfo(current).isDir() ? current : QString();
    const QString chosen = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Open Directory"), start, QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
    if (chosen.isEmpty()) return;
    setDirectoryText(chosen);
    saveDirectoryHistory();
}

// ---------------------------------------------------------------- single files

void MainWindow::openFile() {
    // Letter classes make the patterns match whatever the case of the extension, as the
    // listing does; the dialog shows only the filter names.
    const QString filter = QStringLiteral(
        "database files (*.[dD][bB] *.[dD][bB][fF] *.[mM][dD][bB]);;db files (*.[dD][bB]);;dbf files (*.[dD][bB][fF])");
    const QString file = QFileDialog::getOpenFileName(this, QString(), directoryBox_->currentText(), filter,
                                                      nullptr, QFileDialog::HideNameFilterDetails);
    if (file.isEmpty()) return;
    const QFileInfo info(file);
    openFileLocation(withTrailingDelimiter(info.absolutePath()), lowerCaseExtension(info.fileName()),
                     info.fileName());
    selectTable(info.fileName());
}

void MainWindow::openFileLocation(const QString& directory, const QString& extension, const QString& fileName) {
    const QString kind = extension.toLower();
    if (!openDirectoryAction_->isEnabled() || !QFileInfo(directory).isDir()) return;
    if (isTableExtension(kind)) {
        if (directoryBox_->currentText() != directory) {
            setDirectoryText(directory);
        } else {
            listDirectory();
        }
    } else if (kind == QLatin1String(".mdb")) {
        dataPage_->detachTable();
        tableList_->clear();
        openDirectoryAction_->setEnabled(false);
        directoryBox_->setEditText(directory + fileName);
        openDirectoryAction_->setEnabled(true);
        tableList_->setColumnHidden(kSizeColumn, true);
        openAccessDatabase();
        status_->setTableCount(tableList_->topLevelItemCount());
    }
}

// Access databases get no reader; the path stays in the box and nothing is listed.
void MainWindow::openAccessDatabase() {}

}  // namespace korvane::viewer
