/*
 * Runs the main window: it builds the pages, lists the tables of a directory and shows the details
 * of the selected one. A path from the command line, the file dialog or a drop goes through
 * OpenFileLocation into the directory box, act_OpenDirectory turns the box's text into list
 * entries, and act_tableList_select joins box and entry into currentTablePath_ for the inspector.
 * The enabled state of act_OpenDirectory_ doubles as a lock: while it is off, listing calls return
 * at once. The background loader writes into cDS_, so it is stopped before the window closes or is
 * destroyed.
 */
#include "app/process_context.h"
#include "viewer/frm_pdx.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QResizeEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include "app/recent_list.h"
#include "loading/background_load.h"
#include "loading/memory_table.h"
#include "viewer/combo_recent_list.h"
#include "viewer/frm_about.h"
#include "viewer/maker_links.h"
#include "viewer/mem_table_model.h"
#include "viewer/property_grid.h"
#include "viewer/table_directory.h"
#include "viewer/table_info_text.h"
#include "viewer/table_inspector.h"
#include "viewer/viewer_messages.h"

namespace korvane::viewer {

namespace {

constexpr const char* directorySection = "Open Directory";
constexpr int fileNameColumn = 0;
constexpr int sizeColumn = 1;

// An empty path stays empty, because adding the delimiter would turn it into the root directory.
// "/data" becomes "/data/", and "/data/" is returned as it is.
QString withTrailingDelimiter(const QString& directory) {
    if (directory.isEmpty() || directory.endsWith(QLatin1Char('/'))) return directory;
    return directory + QLatin1Char('/');
}

// The comparison is case-sensitive and includes the dot, so callers pass the extension in lower
// case: ".db" matches, ".DB" does not.
bool isTableExtension(const QString& extension) {
    return extension == QLatin1String(".db") || extension == QLatin1String(".dbf");
}

}  // namespace

T_frmPDX::T_frmPDX(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), cDS_(std::make_unique<TMemoryTable>()) {
    setObjectName(QStringLiteral("_frmPDX"));
    createActions();
    createMenus();
    createDirectoryBar();
    createStatusBar();

    cxPC_ = new QTabWidget(this);
    cxPC_->setObjectName(QStringLiteral("cxPC"));
    cxPC_->addTab(createGeneralPage(), QStringLiteral("&General"));
    tb_data_ = createDataPage();
    cxPC_->addTab(tb_data_, QStringLiteral("&Data"));
    setCentralWidget(cxPC_);
    // Connected after both tabs are added: the first addTab already changes the current page, and
    // dataPageShown must not run on a half-built window.
    connect(cxPC_, &QTabWidget::currentChanged, this, [this] { dataPageShown(); });
    connect(btn_Stop_, &QToolButton::clicked, this, &T_frmPDX::act_Stop_ProgressBar);

    // The inspector takes references to widgets that createGeneralPage makes, so it cannot be
    // built before the pages exist.
    inspector_ = std::make_unique<TableInspector>(
        TableInspector::Widgets{*cxVG_, *cxVG_DBF_, *tl_fields_, *tl_Indexes_});

    resize(532, 468);
    setMinimumSize(530, 300);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Puts the window's middle on the middle of the usable screen area. At 532 x 468 the
        // window's own centre is (265, 233); with a usable area of 1920 x 1040 at the origin the
        // screen centre is (959, 519), so the top left corner goes to (694, 286).
        move(screen->availableGeometry().center() - rect().center());
    }
    // Comes last because it works on the widgets, menus and inspector made above.
    FormCreate(arguments);
}

T_frmPDX::~T_frmPDX() {
    // The loader writes into cDS_ and posts to this window: it ends before either goes.
    stopLoader();
    // cDS_ is freed with the members, before the QObject base deletes the child objects, so the
    // model must let go of the table here.
    model_->setTable(nullptr);
}

void T_frmPDX::closeEvent(QCloseEvent* event) {
    stopLoader();
    writeWindowSettings();
    QMainWindow::closeEvent(event);
}

// The order matters: settings are read before the look is applied from lookAndFeel_, and the codec
// menus are filled before a file is opened, because choosing a codec also calls act_refresh_table.
void T_frmPDX::FormCreate(const QStringList& arguments) {
    setWindowTitle(QApplication::applicationName());
    cxPC_->setCurrentWidget(tb_general_);
    readWindowSettings();
    act_create_style_menus();
    createLookAndFeelMenu();
    applyLookAndFeel(lookAndFeel_);
    act_create_codec_menus();
    act_openTable_->setEnabled(true);

    loadDirectoryHistory();
    if (tl_table_list_->topLevelItemCount() > 0) tl_table_list_->setCurrentItem(tl_table_list_->topLevelItem(0));

    // A first argument that names a directory or nothing at all is ignored here. For
    // "/data/Orders.DB" the call gets "/data/", ".db" and "Orders.DB"; the name keeps its case
    // because selectTable compares it exactly.
    if (!arguments.isEmpty() && QFileInfo(arguments.first()).isFile()) {
        const QFileInfo file(arguments.first());
        openedWithFile_ = true;
        OpenFileLocation(withTrailingDelimiter(file.absolutePath()), lowerCaseExtension(file.fileName()),
                         file.fileName());
        selectTable(file.fileName());
    }

    act_openTable_->setEnabled(true);
    // Switching pages runs dataPageShown, so it waits until the file's table has been selected.
    if (openedWithFile_) cxPC_->setCurrentWidget(tb_data_);
    setAcceptDrops(true);
}

// ---------------------------------------------------------------- directory box and listing

QString T_frmPDX::directoryWithDelimiter() const { return withTrailingDelimiter(txtDirectory_->currentText()); }

void T_frmPDX::setDirectoryText(const QString& directory) {
    txtDirectory_->setEditText(directory);
    act_OpenDirectory();
}

// Rebuilds the table list from the box's text. When the action is disabled, or the text is empty
// or names no directory, the old list stays untouched.
void T_frmPDX::act_OpenDirectory() {
    if (!act_OpenDirectory_->isEnabled()) return;
    const QString directory = txtDirectory_->currentText();
    if (directory.isEmpty() || !QFileInfo(directory).isDir()) return;

    // Enables the action again on each way out, an exception from the listing included; otherwise
    // no directory could be opened afterwards.
    struct ReenableWhenDone {
        QAction* action;
        ~ReenableWhenDone() { action->setEnabled(true); }
    } reenable{act_OpenDirectory_};
    // From here until the return, a nested call caused by changing the widgets ends at the first
    // test.
    act_OpenDirectory_->setEnabled(false);
    detachGrid();
    tl_table_list_->clear();
    // OpenFileLocation hides this column for an ".mdb" path, so a normal listing has to bring it
    // back.
    tl_table_list_->setColumnHidden(sizeColumn, false);
    const QList<TableFileEntry> tables = listTableFiles(directory);
    for (const TableFileEntry& table : tables) {
        auto* item = new QTreeWidgetItem(tl_table_list_, QStringList{table.fileName, QString::number(table.size)});
        item->setTextAlignment(sizeColumn, Qt::AlignRight | Qt::AlignVCenter);
    }
    // A directory without tables does not enter the history.
    if (!tables.isEmpty()) {
        putDirectoryOnTopOfHistory(directory);
        saveDirectoryHistory();
        lbl_tableCount_->setText(messages::tableCountText(tables.size()));
    }
}

// Moves directory to the top of the box's list without duplicates. Paths are compared in cleaned
// form, so with "/a", "/data/" and "/b" in the list, adding "/data" gives "/data", "/a", "/b".
void T_frmPDX::putDirectoryOnTopOfHistory(const QString& directory) {
    const QString text = txtDirectory_->currentText();
    const QSignalBlocker blocker(txtDirectory_);
    const QString cleaned = QDir::cleanPath(directory);
    // Going from the last entry to the first keeps the indexes still to be visited valid after a
    // removal.
    for (int i = txtDirectory_->count() - 1; i >= 0; --i) {
        if (QDir::cleanPath(txtDirectory_->itemText(i)) == cleaned) txtDirectory_->removeItem(i);
    }
    txtDirectory_->insertItem(0, directory);
    // Changing the items or the current index can alter the edit text, so no entry is left current
    // and the text saved at the start is put back.
    txtDirectory_->setCurrentIndex(-1);
    txtDirectory_->setEditText(text);
}

void T_frmPDX::saveDirectoryHistory() {
    const ComboRecentList box(*txtDirectory_);
    SaveRecentList(box, directorySection, globals().IniFile);
}

void T_frmPDX::loadDirectoryHistory() {
    {
        // Blocked only while the box is filled, so that loading entries opens nothing; the
        // directory shown is then opened once by the explicit call at the end.
        const QSignalBlocker blocker(txtDirectory_);
        ComboRecentList box(*txtDirectory_);
        LoadRecentList(box, directorySection, globals().IniFile);
    }
    const QString shown = txtDirectory_->currentText();
    if (!shown.isEmpty()) putDirectoryOnTopOfHistory(shown);
    act_OpenDirectory();
}

void T_frmPDX::txtDirectoryPropertiesButtonClick() {
    // If the box holds something other than a directory, such as an ".mdb" path, the dialog gets
    // no start directory.
    const QString start = QFileInfo(txtDirectory_->currentText()).isDir() ? txtDirectory_->currentText() : QString();
    const QString chosen = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Open Directory"), start, QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
    if (chosen.isEmpty()) return;
    setDirectoryText(chosen);
    saveDirectoryHistory();
}

// ---------------------------------------------------------------- single files

void T_frmPDX::act_openFile() {
    // Letter classes make the patterns match whatever the case of the extension, as the
    // listing does; the dialog shows only the filter names.
    const QString filter = QStringLiteral(
        "database files (*.[dD][bB] *.[dD][bB][fF] *.[mM][dD][bB]);;db files (*.[dD][bB]);;dbf files (*.[dD][bB][fF])");
    const QString file = QFileDialog::getOpenFileName(this, QString(), txtDirectory_->currentText(), filter,
                                                      nullptr, QFileDialog::HideNameFilterDetails);
    if (file.isEmpty()) return;
    const QFileInfo info(file);
    OpenFileLocation(withTrailingDelimiter(info.absolutePath()), lowerCaseExtension(info.fileName()),
                     info.fileName());
    selectTable(info.fileName());
}

void T_frmPDX::OpenFileLocation(const QString& directory, const QString& extension, const QString& fileName) {
    const QString kind = extension.toLower();
    if (!act_OpenDirectory_->isEnabled() || !QFileInfo(directory).isDir()) return;
    if (isTableExtension(kind)) {
        // Both branches list the directory again, even when it is already shown. The comparison is
        // exact, so "/data" in the box is replaced by "/data/".
        if (txtDirectory_->currentText() != directory) {
            setDirectoryText(directory);
        } else {
            act_OpenDirectory();
        }
    } else if (kind == QLatin1String(".mdb")) {
        detachGrid();
        tl_table_list_->clear();
        // The box is about to hold a file path. With the action off, a reaction to the changed
        // text cannot start a listing.
        act_OpenDirectory_->setEnabled(false);
        txtDirectory_->setEditText(directory + fileName);
        act_OpenDirectory_->setEnabled(true);
        tl_table_list_->setColumnHidden(sizeColumn, true);
        act_Open_MDB();
        // The list was cleared above and act_Open_MDB adds nothing, so this shows a count of zero.
        lbl_tableCount_->setText(messages::tableCountText(tl_table_list_->topLevelItemCount()));
    }
}

// Takes the first entry whose name matches exactly, case included. Without a match the selection
// stays as it was.
void T_frmPDX::selectTable(const QString& fileName) {
    for (int i = 0; i < tl_table_list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tl_table_list_->topLevelItem(i);
        if (item->text(fileNameColumn) != fileName) continue;
        tl_table_list_->setCurrentItem(item);
        tl_table_list_->scrollToItem(item);
        return;
    }
}

// Access databases get no reader; the path stays in the box and nothing is listed.
void T_frmPDX::act_Open_MDB() {}

void T_frmPDX::dragEnterEvent(QDragEnterEvent* event) {
    // Accepts whatever carries URLs; dropEvent sorts out which of them are tables.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void T_frmPDX::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    // The first local table file wins and the rest are ignored: dropping notes.txt, a.db and b.dbf
    // opens a.db. An ".mdb" file is passed over here, unlike in the file dialog.
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) continue;
        const QFileInfo file(url.toLocalFile());
        const QString extension = lowerCaseExtension(file.fileName());
        if (!isTableExtension(extension)) continue;
        try {
            OpenFileLocation(withTrailingDelimiter(file.absolutePath()), extension, file.fileName());
            selectTable(file.fileName());
            return;
        } catch (...) {
            // A name that cannot be opened gives way to the next one.
        }
    }
}

// ---------------------------------------------------------------- table selection

void T_frmPDX::act_tableList_select() {
    const QList<QTreeWidgetItem*> selected = tl_table_list_->selectedItems();
    // Clearing the list leaves nothing selected; the path and panel of the last table then remain.
    if (selected.isEmpty()) return;
    currentTablePath_ = directoryWithDelimiter() + selected.first()->text(fileNameColumn);
    lbl_tableName_->setText(currentTablePath_);

    // Emptied before the inspection, so that a table that fails to read does not appear with the
    // fields and indexes of the one before.
    tl_fields_->clear();
    tl_Indexes_->clear();
    showFieldIndexTabs(false);

    const QString extension = lowerCaseExtension(currentTablePath_);
    try {
        if (extension == QLatin1String(".db")) {
            cxPC_Details_->setCurrentWidget(tb_paradox_);
            inspector_->inspectParadox(currentTablePath_);
        } else if (extension == QLatin1String(".dbf")) {
            cxPC_Details_->setCurrentWidget(tb_dBase_);
            // The dBase inspection also reports whether there are indexes, which decides if the
            // tab bar is shown.
            const bool hasIndexes = inspector_->inspectDbase(txtDirectory_->currentText(),
                                                             selected.first()->text(fileNameColumn));
            showFieldIndexTabs(hasIndexes);
        } else {
            return;
        }
    } catch (...) {
        // Whatever was filled in before the failure is still expanded; the entry itself is removed
        // later by rejectSelectedTable.
        cxVG_->expandAll();
        cxVG_DBF_->expandAll();
        rejectSelectedTable();
        return;
    }
    cxVG_->expandAll();
    cxVG_DBF_->expandAll();
}

// Runs after the selection change has been handled completely: the view that reported the
// selection may still be working with the entry that is about to go.
void T_frmPDX::rejectSelectedTable() {
    // Copied now, because another selection may change currentTablePath_ before the queued call
    // runs.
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

void T_frmPDX::removeTableEntry(const QString& fileName) {
    // When the current entry goes, the list would move on to a neighbour and report it as a new
    // selection; blocking its signals prevents that.
    const QSignalBlocker blocker(tl_table_list_);
    for (int i = tl_table_list_->topLevelItemCount() - 1; i >= 0; --i) {
        // takeTopLevelItem hands ownership to the caller, hence the delete.
        if (tl_table_list_->topLevelItem(i)->text(fileNameColumn) == fileName) delete tl_table_list_->takeTopLevelItem(i);
    }
    tl_table_list_->clearSelection();
    tl_table_list_->setCurrentItem(nullptr);
}

void T_frmPDX::showFieldIndexTabs(bool visible) {
    // With the tab bar hidden the user could not leave the index page, so the field page is
    // brought forward first.
    if (!visible && cxPC_Fields_Indexes_->currentWidget() == tl_Indexes_) {
        cxPC_Fields_Indexes_->setCurrentWidget(tl_fields_);
    }
    cxPC_Fields_Indexes_->tabBar()->setVisible(visible);
}

// ---------------------------------------------------------------- pages, resizing, help

void T_frmPDX::act_General_view() {
    if (cxPC_->currentWidget() == tb_data_) cxPC_->setCurrentWidget(tb_general_);
}

void T_frmPDX::act_Data_view() {
    if (cxPC_->currentWidget() == tb_general_) cxPC_->setCurrentWidget(tb_data_);
}

void T_frmPDX::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormCanResize(event->size().width());
}

void T_frmPDX::FormCanResize(int newWidth) {
    // The new width depends on the window's width and on the present width of the detail pages,
    // and is fixed so that the layout cannot change it.
    cxPC_Details_->setFixedWidth(detailPageWidth(newWidth, cxPC_Details_->width()));
}

void T_frmPDX::act_about() {
    T_frmAbout about(QString::fromStdString(globals().Version), this);
    about.exec();
}

void T_frmPDX::act_HelpTopic() { QDesktopServices::openUrl(QUrl(QLatin1String(makerWebAddress))); }

// Goes through closeEvent, so the loader is stopped and the settings are written as with the
// window's own close button.
void T_frmPDX::act_exit() { close(); }

}  // namespace korvane::viewer
