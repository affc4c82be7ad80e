#include <functional>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "dialog_stub.h"
#include "support/program_run.h"
#include "viewer_fixture.h"

namespace korvane::test {
namespace {

class ExportActionsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        QGuiApplication::clipboard()->clear();
        writeFile(tablePath(QStringLiteral("names.dbf")), dbaseTable({"Alpha", "Beta", "Gamma"}));
    }

    std::unique_ptr<MainWindow> windowWithGrid() const { return WindowTest::windowWithGrid(QStringLiteral("names.dbf")); }

    static void trigger(MainWindow& window, const char* action) {
        auto* found = window.findChild<QAction*>(QLatin1String(action));
        ASSERT_NE(found, nullptr) << action;
        found->trigger();
    }

    static QTableView& grid(MainWindow& window) { return *window.findChild<QTableView*>(QStringLiteral("pdxTV")); }

    QString outputPath(const QString& name) const { return tablePath(QStringLiteral("out/") + name); }

    void SetUpOutput() const { QDir(tablesDir()).mkpath(QStringLiteral("out")); }

    // Where the save dialog opens: the table's folder, and once a file went to out/, there.
    QString proposedFolder(bool exportedBefore) const {
        return exportedBefore ? outputPath(QString()).chopped(1) : QDir::cleanPath(tablesDir());
    }
};

struct GridExportCase {
    const char* action;
    QString extension;
    int filterPosition;
};

TEST_F(ExportActionsTest, GridExportsProposeTheTableNameAndWriteEveryRecord) {
    const std::vector<GridExportCase> cases = {
        {"actSendToHTML", QStringLiteral("html"), 3},
        {"actSendToExcel", QStringLiteral("xls"), 2},
        {"actSendToText", QStringLiteral("txt"), 4},
        {"acSendToXML", QStringLiteral("xml"), 5},
        {"actSendToCSV", QStringLiteral("csv"), 7},
        {"actSendToXlsx", QStringLiteral("xlsx"), 8},
        {"actSendToSQLite", QStringLiteral("sqlite"), 9},
        {"actSendToPgsql", QStringLiteral("sql"), 10},
    };
    SetUpOutput();
    auto window = windowWithGrid();
    for (const GridExportCase& c : cases) {
        SCOPED_TRACE(c.action);
        DialogStub dialogs;
        // The exporter puts its own extension on the chosen name.
        dialogs.saveAnswer = outputPath(QStringLiteral("grid.chosen"));
        trigger(*window, c.action);

        ASSERT_EQ(dialogs.saveRequests.size(), 1u);
        EXPECT_EQ(dialogs.saveRequests[0].fileName,
                  proposedFolder(&c != &cases.front()) + QStringLiteral("/names.") + c.extension);
        EXPECT_EQ(dialogs.saveRequests[0].defaultSuffix, c.extension);
        EXPECT_EQ(dialogs.saveRequests[0].filterPosition, c.filterPosition);
        const QString target = outputPath(QStringLiteral("grid.") + c.extension);
        QByteArray written = readFile(target);
        // A workbook's parts are compressed: its sheet is read out of the package.
        if (c.extension == QStringLiteral("xlsx"))
            written = QByteArray::fromStdString(
                runCommand("/usr/bin/python3 -c \"import sys, zipfile; "
                           "print(zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml').decode())\" '" +
                           target.toStdString() + "'")
                    .output);
        for (const char* name : {"Alpha", "Beta", "Gamma"}) EXPECT_TRUE(written.contains(name)) << name;
    }
}

TEST_F(ExportActionsTest, SelectedRowsAloneAreExportedAndCancelWritesNothing) {
    SetUpOutput();
    auto window = windowWithGrid();
    QTableView& view = grid(*window);
    view.selectionModel()->clearSelection();
    for (int row : {0, 2}) {
        view.selectionModel()->select(view.model()->index(row, 1),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    DialogStub dialogs;
    dialogs.saveAnswer = outputPath(QStringLiteral("picked.txt"));
    trigger(*window, "actSendToText");
    const QByteArray picked = readFile(outputPath(QStringLiteral("picked.txt")));
    EXPECT_TRUE(picked.contains("|Alpha"));
    EXPECT_TRUE(picked.contains("|Gamma"));
    EXPECT_FALSE(picked.contains("Beta"));

    dialogs.saveAnswer.clear();
    trigger(*window, "actSendToHTML");
    EXPECT_EQ(QDir(tablePath(QStringLiteral("out"))).entryList(QDir::Files), QStringList{QStringLiteral("picked.txt")});
}

TEST_F(ExportActionsTest, ExportButtonRepeatsTheEntryLastChosenFromItsMenu) {
    auto window = windowWithGrid();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* button = window->findChild<QToolButton*>(QStringLiteral("btn_Export"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Export"));
    const QPoint place = button->pos();
    QStringList entries;
    for (QAction* entry : button->menu()->actions()) entries.push_back(entry->text());
    EXPECT_EQ(entries, (QStringList{QStringLiteral("HT&ML File..."), QStringLiteral("&Text File..."),
                                    QStringLiteral("&Excel File..."), QStringLiteral("&XML File..."),
                                    QStringLiteral("C&SV File..."), QStringLiteral("Excel &Workbook..."),
                                    QStringLiteral("S&QLite File..."), QStringLiteral("&PostgreSQL Script..."),
                                    QStringLiteral("&Clipboard...")}));

    EXPECT_TRUE(button->menu()->actions().front()->isChecked());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Export: HTML File..."));

    DialogStub dialogs;  // every dialog cancelled
    button->menu()->actions().at(2)->trigger();
    button->click();
    ASSERT_EQ(dialogs.saveRequests.size(), 2u);
    EXPECT_EQ(dialogs.saveRequests[1].filterPosition, 2);
    // The button keeps its caption and its place; its menu marks what a click repeats.
    EXPECT_EQ(button->text(), QStringLiteral("Export"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Export: Excel File..."));
    EXPECT_TRUE(button->menu()->actions().at(2)->isChecked());
    // Nor does a style of a longer name move it.
    for (QAction* style : window->findChild<QMenu*>(QStringLiteral("mi_GridStyle"))->actions()) {
        style->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(button->pos(), place) << style->text().toStdString();
    }

    // The grid popup's entries leave the button alone.
    trigger(*window, "acSendToXML");
    EXPECT_EQ(button->toolTip(), QStringLiteral("Export: Excel File..."));
}

TEST_F(ExportActionsTest, ClipboardTakesSelectedRowsOrAll) {
    auto window = windowWithGrid();
    QTableView& view = grid(*window);
    view.selectionModel()->clearSelection();
    trigger(*window, "actSendToClipboard");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("NAME\r\nAlpha\r\nBeta\r\nGamma\r\n"));

    view.selectionModel()->select(view.model()->index(1, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    trigger(*window, "actSendToClipboard");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("NAME\r\nBeta\r\n"));
}

// A click selects a row, and then only that row goes: the save dialog says so, and the status
// bar says what was written.
TEST_F(ExportActionsTest, SaveDialogAndStatusBarSayWhichRowsAreWritten) {
    SetUpOutput();
    auto window = windowWithGrid();
    QTableView& view = grid(*window);
    DialogStub dialogs;
    dialogs.saveAnswer = outputPath(QStringLiteral("all.txt"));
    view.selectionModel()->clearSelection();
    trigger(*window, "actSendToText");
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].scope, QStringLiteral("all 3 rows"));
    EXPECT_EQ(window->statusBar()->currentMessage(),
              QStringLiteral("all 3 rows written to ") + outputPath(QStringLiteral("all.txt")));

    for (int row : {0, 2}) {
        view.selectionModel()->select(view.model()->index(row, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    dialogs.saveAnswer = outputPath(QStringLiteral("picked.html"));
    trigger(*window, "actSendToHTML");
    EXPECT_EQ(dialogs.saveRequests.back().scope, QStringLiteral("2 selected rows"));
    EXPECT_EQ(window->statusBar()->currentMessage(),
              QStringLiteral("2 selected rows written to ") + outputPath(QStringLiteral("picked.html")));

    view.selectionModel()->clearSelection();
    view.selectionModel()->select(view.model()->index(1, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    trigger(*window, "actSendToClipboard");
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("1 selected row copied to the clipboard"));
}

// While a load fills the table there is nothing to export or print: the entries are off
// until it ends.
TEST_F(ExportActionsTest, GridExportsAndPrintingWaitForTheLoad) {
    writeNumberedTable(tablePath(QStringLiteral("big.dbf")), 400000);
    auto window = makeWindow();
    enterDirectory(*window, tablesDir());
    window->selectTable(QStringLiteral("big.dbf"));
    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("cxPC"));
    pages->setCurrentWidget(pages->findChild<QWidget*>(QStringLiteral("tb_data")));
    ASSERT_TRUE(window->dataPage().loading());
    const char* const actions[] = {"actSendToHTML", "actSendToText", "actSendToExcel", "acSendToXML",
                                   "actSendToClipboard", "act_print_preview", "act_Print"};
    auto* button = window->findChild<QToolButton*>(QStringLiteral("btn_Export"));
    for (const char* name : actions) {
        EXPECT_FALSE(window->findChild<QAction*>(QLatin1String(name))->isEnabled()) << name;
    }
    EXPECT_FALSE(button->isEnabled());
    for (QAction* entry : button->menu()->actions()) EXPECT_FALSE(entry->isEnabled());

    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->dataPage().loading(); }, 120000));
    QCoreApplication::processEvents();
    for (const char* name : actions) {
        EXPECT_TRUE(window->findChild<QAction*>(QLatin1String(name))->isEnabled()) << name;
    }
    EXPECT_TRUE(button->isEnabled());
}

// The information panel offers the display formats, each proposing its extension and filter.
TEST_F(ExportActionsTest, InformationPanelSendsToTheDisplayFormats) {
    struct Entry {
        const char* action;
        QString caption;
        QString extension;
        int filterPosition;
    };
    const std::vector<Entry> entries = {
        {"actSend2HTML", QStringLiteral("HT&ML File..."), QStringLiteral("html"), 3},
        {"actSend2Text", QStringLiteral("&Text File..."), QStringLiteral("txt"), 4},
        {"actSend2Excel", QStringLiteral("&Excel File..."), QStringLiteral("xls"), 2},
        {"actSend2XML", QStringLiteral("&XML File..."), QStringLiteral("xml"), 5},
    };
    auto window = makeWindow();
    enterDirectory(*window, tablesDir());
    window->selectTable(QStringLiteral("names.dbf"));
    auto* popup = window->findChild<QMenu*>(QStringLiteral("PopupMenuInspector"));
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->actions().size(), 1);
    const QList<QAction*> offered = popup->actions().front()->menu()->actions();
    ASSERT_EQ(offered.size(), static_cast<qsizetype>(entries.size()));
    DialogStub dialogs;  // every dialog cancelled
    for (std::size_t n = 0; n < entries.size(); ++n) {
        const Entry& e = entries[n];
        SCOPED_TRACE(e.action);
        EXPECT_EQ(offered[static_cast<qsizetype>(n)]->objectName(), QLatin1String(e.action));
        EXPECT_EQ(offered[static_cast<qsizetype>(n)]->text(), e.caption);
        offered[static_cast<qsizetype>(n)]->trigger();
        ASSERT_EQ(dialogs.saveRequests.size(), n + 1);
        EXPECT_EQ(dialogs.saveRequests.back().fileName, proposedFolder(false) + QStringLiteral("/names.") + e.extension);
        EXPECT_EQ(dialogs.saveRequests.back().filterPosition, e.filterPosition);
    }
}

TEST(SaveDialog, FiltersStandInTheirPositions) {
    EXPECT_EQ(viewer::saveDialogFilters(),
              (QStringList{QStringLiteral("Client Dataset File(*.cds)"), QStringLiteral("Excel (*.xls)"),
                           QStringLiteral("HTML (*.html)"), QStringLiteral("Text (*.txt)"),
                           QStringLiteral("Extensible Markup Language (*.xml)"), QStringLiteral("Ini Files (*.ini)"),
                           QStringLiteral("Comma Separated Values (*.csv)"), QStringLiteral("Excel Workbook (*.xlsx)"),
                           QStringLiteral("SQLite Database (*.sqlite)"), QStringLiteral("PostgreSQL Script (*.sql)")}));
}

struct PanelCase {
    const char* table;
    QString category;   // the first category row
    QString valueLine;  // a row caption, one blank, its value
};

TEST_F(ExportActionsTest, InformationPanelTextSeparatesCaptionAndValueWithOneBlank) {
    SetUpOutput();
    writeFile(tablePath(QStringLiteral("InitCond.DB")), readFile(testDataPath("InitCond.DB")));
    const std::vector<PanelCase> cases = {
        {"InitCond.DB", QStringLiteral("Paradox Files\r\n"), QStringLiteral("\r\nTable Protected False\r\n")},
        {"names.dbf", QStringLiteral("dBase Files\r\n"), QStringLiteral("\r\nField Count 1\r\n")},
    };
    auto window = makeWindow();
    enterDirectory(*window, tablesDir());
    DialogStub dialogs;
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.table);
        window->selectTable(QLatin1String(c.table));
        dialogs.saveAnswer = outputPath(QStringLiteral("panel.txt"));
        trigger(*window, "actSend2Text");
        EXPECT_EQ(dialogs.saveRequests.back().fileName,
                  proposedFolder(&c != &cases.front()) + QLatin1Char('/') + QFileInfo(QLatin1String(c.table)).completeBaseName() +
                      QStringLiteral(".txt"));
        const QString text = QString::fromLatin1(readFile(outputPath(QStringLiteral("panel.txt"))));
        EXPECT_TRUE(text.startsWith(c.category)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.valueLine)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Record Count / Page")) && c.category.startsWith(QLatin1Char('d')));

        dialogs.saveAnswer = outputPath(QStringLiteral("panel.html"));
        trigger(*window, "actSend2HTML");
        EXPECT_TRUE(readFile(outputPath(QStringLiteral("panel.html"))).contains("Total Record Count"));
    }
}

TEST_F(ExportActionsTest, FieldListGoesToClipboardTextFileAndIniLayout) {
    SetUpOutput();
    writeFile(tablePath(QStringLiteral("one.dbf")), dbaseTable({"x"}));
    auto window = makeWindow();
    enterDirectory(*window, tablesDir());
    window->selectTable(QStringLiteral("one.dbf"));
    const QString expected = QStringLiteral("Field Name\tType\tLength\r\nNAME\tString\t10");

    trigger(*window, "act_Fields2Clipboard");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);

    QGuiApplication::clipboard()->clear();
    DialogStub dialogs;
    dialogs.saveAnswer = outputPath(QStringLiteral("fields.txt"));
    writeFile(dialogs.saveAnswer, QByteArray("an older and much longer text"));
    trigger(*window, "act_Fields2Txt");
    EXPECT_EQ(dialogs.saveRequests.back().filterPosition, 4);
    EXPECT_EQ(readFile(dialogs.saveAnswer), expected.toLatin1());

    dialogs.saveAnswer = outputPath(QStringLiteral("fields.ini"));
    writeFile(dialogs.saveAnswer, QByteArray("[stale]\r\nkey=1\r\n"));
    trigger(*window, "act_Fields2Ini");
    EXPECT_EQ(dialogs.saveRequests.back().filterPosition, 6);
    const QByteArray ini = readFile(dialogs.saveAnswer);
    EXPECT_FALSE(ini.contains("stale"));
    for (const char* caption : {"Caption=Field Name", "Caption=Type", "Caption=Length", "ColumnCount=3"}) {
        EXPECT_TRUE(ini.contains(caption)) << caption;
    }
}

}  // namespace
}  // namespace korvane::test

namespace korvane::test {
namespace {

// The save dialog opens in the table's folder until an export goes elsewhere; from then on,
// in the next run too, in the folder the last export went to, while it exists.
TEST_F(ExportActionsTest, SaveDialogOpensInTheLastExportsFolderElseTheTables) {
    SetUpOutput();
    const QString out = outputPath(QString()).chopped(1);
    const struct {
        const char* step;
        std::function<void()> before;
        bool restart;
        QString folder;
    } steps[] = {
        {"first export", [] {}, false, QDir::cleanPath(tablesDir())},
        {"after an export to out/", [] {}, false, out},
        {"after a restart", [] {}, true, out},
        {"out/ removed", [&] { QDir(out).removeRecursively(); }, false, QDir::cleanPath(tablesDir())},
    };
    auto window = windowWithGrid();
    DialogStub dialogs;
    dialogs.saveAnswer = outputPath(QStringLiteral("names.html"));
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.before();
        if (s.restart) {
            window->close();
            window = windowWithGrid();
        }
        trigger(*window, "actSendToHTML");
        EXPECT_EQ(dialogs.saveRequests.back().fileName, s.folder + QStringLiteral("/names.html"));
    }
}

TEST(SaveDialog, TitleSaysWhichRowsGoWithOneKindOfDash) {
    const struct {
        QString scope;
        QString title;
    } cases[] = {
        {QString(), QStringLiteral("Save Results As")},
        {QStringLiteral("all 40 rows"), QStringLiteral("Save Results As \u2014 all 40 rows")},
        {QStringLiteral("1 selected row"), QStringLiteral("Save Results As \u2014 1 selected row")},
    };
    for (const auto& c : cases) {
        SaveRequest request;
        request.scope = c.scope;
        EXPECT_EQ(saveDialogTitle(request), c.title);
        EXPECT_FALSE(saveDialogTitle(request).contains(QLatin1Char('-')));
    }
}

}  // namespace
}  // namespace korvane::test
