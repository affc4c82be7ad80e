// The main window as a whole: how it is put together and started, its pages, and the events
// it handles itself.
#include "viewer/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>

#include "app/process_context.h"
#include "viewer/about_dialog.h"
#include "viewer/data_page.h"
#include "viewer/help_window.h"
#include "viewer/maker_links.h"
#include "viewer/row_status.h"
#include "viewer/table_directory.h"
#include "viewer/table_info_text.h"
#include "viewer/table_inspector.h"
#include "viewer/window_state.h"
#include "viewer/window_status.h"

namespace korvane::viewer {

namespace {

// How long the status bar tells what an export wrote.
constexpr int kExportReportMs = 10000;

}  // namespace

MainWindow::MainWindow(const QStringList& arguments, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("_frmPDX"));
    createActions();
    createMenus();
    createDirectoryBar();
    // The status bar shows the data page's load progress.
    createDataPage();
    createStatusBar();

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("cxPC"));
    pages_->addTab(createGeneralPage(), QStringLiteral("&General"));
    pages_->addTab(dataPage_, QStringLiteral("&Data"));
    setCentralWidget(pages_);
    connect(pages_, &QTabWidget::currentChanged, this, &MainWindow::pageChanged);
    connectDataPage();
    createPanelExportActions();
    createPanelMenus();

    inspector_ = std::make_unique<TableInspector>(
        TableInspector::Widgets{*paradoxProperties_, *dbaseProperties_, *fieldList_, *indexList_});

    setMinimumSize(530, 300);
    WindowState(*this, processContext().iniFile).restoreFrame();
    buildWindow(arguments);
}

// The loader posts to the data page and writes into its table: it ends before anything goes.
MainWindow::~MainWindow() { dataPage_->stopLoading(); }

void MainWindow::buildWindow(const QStringList& arguments) {
    setWindowTitle(QApplication::applicationName());
    pages_->setCurrentWidget(generalTab_);
    readWindowSettings();
    WindowState left(*this, processContext().iniFile);
    left.restoreSwitches();
    dataPage_->restoreStyle();
    createLookAndFeelMenu();
    applyLookAndFeel(lookAndFeel_);
    createCodecMenus();
    dataPage_->setOpeningEnabled(true);

    loadDirectoryHistory();
    if (tableList_->topLevelItemCount() > 0) tableList_->setCurrentItem(tableList_->topLevelItem(0));

    if (!arguments.isEmpty() && QFileInfo(arguments.first()).isFile()) {
        const QFileInfo file(arguments.first());
        openedWithFile_ = true;
        openFileLocation(withTrailingDelimiter(file.absolutePath()), lowerCaseExtension(file.fileName()),
                         file.fileName());
        selectTable(file.fileName());
    }

    if (openedWithFile_) {
        pages_->setCurrentWidget(dataPage_);
    } else if (!left.leftTable().isEmpty()) {
        selectTable(left.leftTable());
        const QTreeWidgetItem* selected = tableList_->currentItem();
        if (left.leftOnDataPage() && selected != nullptr && selected->text(0) == left.leftTable()) {
            left.forgetDataPage();
            pages_->setCurrentWidget(dataPage_);
        }
    }
    setAcceptDrops(true);
}

void MainWindow::createDataPage() {
    dataPage_ = new DataPage;
}

// The data page loads the table selected here and reports back on the status bar's items.
void MainWindow::connectDataPage() {
    dataPage_->setTableSource([this] { return selectedTableRequest(); });
    connect(dataPage_, &DataPage::loadStarted, status_, [this] { status_->setLoading(true); });
    connect(dataPage_, &DataPage::loadFinished, status_, [this] { status_->setLoading(false); });
    connect(dataPage_, &DataPage::tableNameChanged, status_, &WindowStatus::showTablePath);
    connect(&dataPage_->rowStatus(), &RowStatus::changed, status_,
            [this](const QString& rows) { status_->showRows(rows, dataPage_->loadedTablePath()); });
    connect(dataPage_, &DataPage::loadTimed, this, [this](const QString& tablePath, qint64 milliseconds) {
        const TableRequest selected = selectedTableRequest();
        if (selected.path == tablePath && selected.kind) inspector_->showLoadTime(*selected.kind, milliseconds);
    });
    connect(dataPage_, &DataPage::currentTableChanged, this,
            [this](const QString& tablePath) { currentTablePath_ = tablePath; });
    connect(dataPage_, &DataPage::exported, this,
            [this](const QString& report) { statusBar()->showMessage(report, kExportReportMs); });
    connect(dataPage_, &DataPage::reported, this,
            [this](const QString& text) { statusBar()->showMessage(text, kExportReportMs); });
    addEditMenu();
}

// The grid's copying, finding and going to a record, after the "&File" menu.
void MainWindow::addEditMenu() {
    auto* edit = new QMenu(QStringLiteral("&Edit"), menuBar());
    edit->setObjectName(QStringLiteral("mi_Edit"));
    for (QAction* action : dataPage_->editActions()) {
        if (action != nullptr) {
            edit->addAction(action);
        } else {
            edit->addSeparator();
        }
    }
    const QList<QAction*> menus = menuBar()->actions();
    menuBar()->insertMenu(menus.size() > 1 ? menus.at(1) : nullptr, edit);
}

// Hints show as tool tips: in the status bar they would hide the table count and name.
bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) return true;
    return QMainWindow::event(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    dataPage_->stopLoading();
    WindowState(*this, processContext().iniFile).save();
    writeWindowSettings();
    QMainWindow::closeEvent(event);
}

// ---------------------------------------------------------------- pages

void MainWindow::showGeneralPage() {
    if (pages_->currentWidget() == dataPage_) pages_->setCurrentWidget(generalTab_);
}

void MainWindow::showDataPage() {
    if (pages_->currentWidget() == generalTab_) pages_->setCurrentWidget(dataPage_);
}

// Changing to the data page loads the selected table unless the grid already shows it.
void MainWindow::pageChanged() {
    if (pages_->currentWidget() == dataPage_) dataPage_->showSelectedTable();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    fitDetailPages(event->size().width());
}

void MainWindow::fitDetailPages(int windowWidth) {
    detailPages_->setFixedWidth(detailPageWidth(windowWidth, detailPages_->width()));
}

// ---------------------------------------------------------------- dropping files

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) continue;
        const QFileInfo file(url.toLocalFile());
        const QString extension = lowerCaseExtension(file.fileName());
        if (!isTableExtension(extension)) continue;
        try {
            openFileLocation(withTrailingDelimiter(file.absolutePath()), extension, file.fileName());
            selectTable(file.fileName());
            return;
        } catch (...) {
            // A name that cannot be opened gives way to the next one.
        }
    }
}

// ---------------------------------------------------------------- help

void MainWindow::showAbout() {
    AboutDialog about(QString::fromStdString(processContext().version), this);
    about.exec();
}

void MainWindow::showHelpTopics() {
    HelpWindow help(installedManualPage(QString::fromStdString(processContext().appDir)), this);
    help.exec();
}

void MainWindow::showWebPage() {
    if (!makerWebAddress().isEmpty()) QDesktopServices::openUrl(QUrl(makerWebAddress()));
}

}  // namespace korvane::viewer
