// Filtering as the user types, the status bar's row, count, table kind and code page, and the
// facts the window shows of a table: field lengths, number decimals and the load's time.
#include <string>
#include <vector>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include "support/dbf_builder.h"
#include "viewer/first_rows.h"
#include "viewer/grid_view_options.h"
#include "viewer/memory_table_model.h"
#include "viewer/property_grid.h"
#include "viewer/table_info_text.h"
#include "viewer/quick_filter.h"
#include "viewer/row_arrangement.h"
#include "viewer/viewer_messages.h"
#include "viewer_fixture.h"

namespace korvane::test {
namespace {

// Counts written with a group separator whatever the host's locale.
class CLocale {
public:
    CLocale() { QLocale::setDefault(QLocale::c()); }
    ~CLocale() { QLocale::setDefault(before_); }
    CLocale(const CLocale&) = delete;
    CLocale& operator=(const CLocale&) = delete;

private:
    QLocale before_;
};

TEST(RowStatusText, TellsTheRowAndTheCount) {
    const CLocale c;
    struct Case {
        qulonglong row;
        qulonglong shown;
        qulonglong total;
        bool filtered;
        const char16_t* expected;
    };
    const Case cases[] = {
        {4512, 1000000, 1000000, false, u"Row 4,512 of 1,000,000"},
        {0, 1000000, 1000000, false, u"1,000,000 records"},
        {1, 1, 1, false, u"Row 1 of 1"},
        {0, 412, 1000000, true, u"412 of 1,000,000 shown"},
        {12, 412, 1000000, true, u"Row 12 \u00B7 412 of 1,000,000 shown"},
        {0, 0, 6, true, u"0 of 6 shown"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(messages::rowStatusText(c.row, c.shown, c.total, c.filtered), QString::fromUtf16(c.expected))
            << c.row << " " << c.shown << " " << c.total;
    }
}

class GridStatusTest : public WindowTest {
protected:
    static QTableView& grid(MainWindow& window) { return *window.findChild<QTableView*>(QStringLiteral("pdxTV")); }
    static QLineEdit& filterLine(MainWindow& window) {
        return *window.findChild<QLineEdit*>(QStringLiteral("filterEdit"));
    }
    static RowArrangement& arrangement(MainWindow& window) {
        return window.dataPage().findChild<GridViewOptions*>()->arrangement();
    }
    static void switchFilterOn(MainWindow& window) {
        window.findChild<QAction*>(QStringLiteral("actFilter"))->trigger();
    }
    static QString statusItem(MainWindow& window, const char* name) {
        const auto* item = window.findChild<QLabel*>(QLatin1String(name));
        return item != nullptr && item->isVisible() ? item->text() : QString();
    }
    // Waits until the typing has paused long enough and the rows for the line's text show.
    static void waitForRows(MainWindow& window) {
        QTest::qWait(QuickFilter::kPauseMilliseconds + 50);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !arrangement(window).filtering(); }, 60000));
        QCoreApplication::processEvents();
    }
    // The records of writeNumberedTable(count) whose name "N<number>" holds text.
    static int namesHolding(int count, const std::string& text) {
        int holding = 0;
        for (int i = 1; i <= count; ++i) holding += ("n" + std::to_string(i)).find(text) != std::string::npos ? 1 : 0;
        return holding;
    }
};

// Keys typed in a row are all kept, and the rows are laid out once, when the typing pauses.
TEST_F(GridStatusTest, TypedKeysStayInTheLineAndTheRowsFollowThePause) {
    constexpr int kRecords = 20000;
    writeNumberedTable(tablePath(QStringLiteral("numbers.dbf")), kRecords);
    auto window = windowWithGrid(QStringLiteral("numbers.dbf"));
    window->show();
    switchFilterOn(*window);
    QSignalSpy arranged(&arrangement(*window), &RowArrangement::arranged);

    QLineEdit& line = filterLine(*window);
    line.setFocus();
    QTest::keyClicks(&line, QStringLiteral("n12"));
    EXPECT_EQ(line.text(), QStringLiteral("n12"));
    EXPECT_EQ(arranged.count(), 0);  // still typing
    waitForRows(*window);
    EXPECT_EQ(arranged.count(), 1);
    EXPECT_EQ(grid(*window).model()->rowCount(), namesHolding(kRecords, "n12"));

    // Backspace widens the filter again.
    QTest::keyClick(&line, Qt::Key_Backspace);
    waitForRows(*window);
    EXPECT_EQ(line.text(), QStringLiteral("n1"));
    EXPECT_EQ(grid(*window).model()->rowCount(), namesHolding(kRecords, "n1"));
}

// A key typed while the rows are laid out gives that layout up: only the rows of the text
// the line holds at the end show, and no dialog comes up for a filter run.
TEST_F(GridStatusTest, AKeyGivesUpTheRowsBeingLaidOut) {
    constexpr int kRecords = 300000;
    writeNumberedTable(tablePath(QStringLiteral("numbers.dbf")), kRecords);
    auto window = windowWithGrid(QStringLiteral("numbers.dbf"));
    window->show();
    switchFilterOn(*window);
    QLineEdit& line = filterLine(*window);
    line.setFocus();
    QSignalSpy arranged(&arrangement(*window), &RowArrangement::arranged);

    QTest::keyClicks(&line, QStringLiteral("7"));
    QTest::keyClick(&line, Qt::Key_Return);  // lays the rows out at once
    EXPECT_TRUE(arrangement(*window).filtering());
    QTest::keyClicks(&line, QStringLiteral("77"));
    EXPECT_FALSE(arrangement(*window).filtering());  // given up; the next starts at the pause
    EXPECT_EQ(line.text(), QStringLiteral("777"));
    bool dialogShown = false;
    QTest::qWait(QuickFilter::kPauseMilliseconds + 50);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            dialogShown = dialogShown || window->findChild<QProgressDialog*>() != nullptr;
            return !arrangement(*window).filtering();
        },
        60000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(arranged.count(), 1);  // the rows of "7" never showed
    EXPECT_EQ(grid(*window).model()->rowCount(), namesHolding(kRecords, "777"));
}

// The status bar follows the current row, the filter, and the table and directory chosen.
TEST_F(GridStatusTest, StatusBarTellsRowCountKindAndCodePage) {
    const CLocale c;
    writeFile(tablePath(QStringLiteral("names.dbf")),
              dbaseTable({"Alpha", "Beta", "Gamma", "Delta", "Beta", "Zeta"}, 0x03, 0x03));
    writeFile(tablePath(QStringLiteral("old.dbf")), dbaseTable({"Ole"}, 0x03, 0x00));
    auto window = windowWithGrid(QStringLiteral("names.dbf"));
    window->show();
    EXPECT_EQ(statusItem(*window, "lbl_tableName"), tablePath(QStringLiteral("names.dbf")));
    EXPECT_EQ(statusItem(*window, "lbl_tableKind"), QStringLiteral("dBase IV table"));
    EXPECT_EQ(statusItem(*window, "lbl_codePage"), QStringLiteral("Code page 1252"));
    EXPECT_EQ(statusItem(*window, "lbl_rows"), QStringLiteral("Row 1 of 6"));

    QTableView& view = grid(*window);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(3, 1)).center());
    EXPECT_EQ(statusItem(*window, "lbl_rows"), QStringLiteral("Row 4 of 6"));
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(statusItem(*window, "lbl_rows"), QStringLiteral("Row 5 of 6"));

    switchFilterOn(*window);
    filterBy(*window, QStringLiteral("ta"));  // Beta, Delta, Beta, Zeta
    EXPECT_TRUE(statusItem(*window, "lbl_rows").endsWith(QStringLiteral("4 of 6 shown")))
        << statusItem(*window, "lbl_rows").toStdString();
    view.setCurrentIndex(view.model()->index(1, 1));
    EXPECT_EQ(statusItem(*window, "lbl_rows"), QString::fromUtf16(u"Row 2 \u00B7 4 of 6 shown"));

    switchFilterOn(*window);  // off again: every record shows
    EXPECT_EQ(statusItem(*window, "lbl_rows"), QStringLiteral("6 records"));

    // Another table: its own kind; a dBase III table naming no code page is read in the locale's.
    window->selectTable(QStringLiteral("old.dbf"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->dataPage().loading(); }, 60000));
    EXPECT_EQ(statusItem(*window, "lbl_tableName"), tablePath(QStringLiteral("old.dbf")));
    EXPECT_EQ(statusItem(*window, "lbl_tableKind"), QStringLiteral("dBase III+ table"));
    EXPECT_FALSE(statusItem(*window, "lbl_codePage").isEmpty());
    EXPECT_EQ(statusItem(*window, "lbl_rows"), QStringLiteral("Row 1 of 1"));

    // On the general page another table is chosen while the grid keeps the last one: its rows
    // are not told beside the other's name, and come back with it.
    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("cxPC"));
    pages->setCurrentIndex(0);
    window->selectTable(QStringLiteral("names.dbf"));
    EXPECT_EQ(statusItem(*window, "lbl_tableName"), tablePath(QStringLiteral("names.dbf")));
    EXPECT_EQ(statusItem(*window, "lbl_rows"), QString());
    window->selectTable(QStringLiteral("old.dbf"));
    EXPECT_EQ(statusItem(*window, "lbl_rows"), QStringLiteral("Row 1 of 1"));

    // Another directory: no table of the last one is named any more.
    QDir(tablesDir()).mkpath(QStringLiteral("other"));
    writeFile(tablePath(QStringLiteral("other/a.dbf")), dbaseTable({"A"}));
    enterDirectory(*window, tablePath(QStringLiteral("other")));
    EXPECT_EQ(statusItem(*window, "lbl_tableCount"), QStringLiteral("1 table"));
    EXPECT_EQ(statusItem(*window, "lbl_tableName"), QString());
    EXPECT_EQ(statusItem(*window, "lbl_tableKind"), QString());
    EXPECT_EQ(statusItem(*window, "lbl_rows"), QString());
}

// A dBase table of every kind of fixed-length field: AMOUNT N 10.2, QTY N 8, BORN D, ACTIVE L,
// NOTES M.
QByteArray factsTable() {
    DbfBuilder builder(0x83);
    builder.field("AMOUNT", 'N', 10, 2).field("QTY", 'N', 8).field("BORN", 'D', 8).field("ACTIVE", 'L', 1);
    builder.field("NOTES", 'M', 10);
    builder.record({"7587152.8 ", "       3", "20240131", "T", "          "});
    builder.record({"4381188.26", "      12", "19991231", "F", "          "});
    builder.record({"      2.5 ", "        ", "        ", " ", "          "});
    const std::string bytes = builder.bytes();
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

TEST_F(GridStatusTest, FieldListAndGridShowTheDeclaredLengthsAndDecimals) {
    writeFile(tablePath(QStringLiteral("facts.dbf")), factsTable());
    auto window = windowWithGrid(QStringLiteral("facts.dbf"));
    EXPECT_EQ(rows(*window, "tl_fields"),
              (QStringList{QStringLiteral("AMOUNT|Float|10.2"), QStringLiteral("QTY|Integer|8"),
                           QStringLiteral("BORN|Date|8"), QStringLiteral("ACTIVE|Boolean|1"),
                           QStringLiteral("NOTES|Memo|10")}));

    const QAbstractItemModel& cells = *grid(*window).model();
    EXPECT_EQ(cells.index(0, 1).data().toString(), QStringLiteral("7587152.80"));
    EXPECT_EQ(cells.index(1, 1).data().toString(), QStringLiteral("4381188.26"));
    EXPECT_EQ(cells.index(2, 1).data().toString(), QStringLiteral("2.50"));
    EXPECT_EQ(cells.index(1, 2).data().toString(), QStringLiteral("12"));  // no decimals declared
    const auto alignment = cells.index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    EXPECT_TRUE(alignment & Qt::AlignRight);

    // The filter line finds numbers as the grid shows them.
    window->findChild<QAction*>(QStringLiteral("actFilter"))->trigger();
    filterBy(*window, QStringLiteral("152.80"));
    EXPECT_EQ(cells.rowCount(), 1);
}

// Load Time tells how long the table took to load into the grid, not to read its header.
TEST_F(GridStatusTest, LoadTimeIsTheWholeLoads) {
    writeNumberedTable(tablePath(QStringLiteral("numbers.dbf")), 200000);
    auto window = makeWindow();
    enterDirectory(*window, tablesDir());
    window->selectTable(QStringLiteral("numbers.dbf"));
    PropertyGrid& panel = dbaseGrid(*window);
    QSignalSpy timed(&window->dataPage(), &DataPage::loadTimed);
    QElapsedTimer clock;
    clock.start();
    window->dataPage().openTable();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->dataPage().loading(); }, 120000));
    QCoreApplication::processEvents();
    const qint64 atMost = clock.elapsed();

    ASSERT_EQ(timed.count(), 1);
    EXPECT_EQ(timed.at(0).at(0).toString(), tablePath(QStringLiteral("numbers.dbf")));
    const qint64 measured = timed.at(0).at(1).toLongLong();
    EXPECT_LE(measured, atMost);  // taken over the load, not over some other stretch
    EXPECT_EQ(panel.valueText(QStringLiteral("Load Time")), QString::fromStdString(loadTimeText(measured)));
}

// A large table shows its first records as soon as they are read, and every record once the
// load has ended.
TEST_F(GridStatusTest, FirstRowsShowWhileTheRestLoad) {
    constexpr int kRecords = 300000;
    writeNumberedTable(tablePath(QStringLiteral("numbers.dbf")), kRecords);
    auto window = makeWindow();
    enterDirectory(*window, tablesDir());
    window->selectTable(QStringLiteral("numbers.dbf"));
    window->dataPage().openTable();
    const QAbstractItemModel& rows = *grid(*window).model();
    ASSERT_TRUE(window->dataPage().loading());
    EXPECT_EQ(rows.rowCount(), static_cast<int>(FirstRows::kRecords));
    EXPECT_EQ(rows.index(0, 2).data().toString(), QStringLiteral("N1"));
    EXPECT_TRUE(grid(*window).isColumnHidden(0));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->dataPage().loading(); }, 120000));
    QCoreApplication::processEvents();
    EXPECT_EQ(rows.rowCount(), kRecords);
    EXPECT_EQ(rows.index(kRecords - 1, 2).data().toString(), QStringLiteral("N300000"));
}

// A sort chosen while only the first records show is the whole table's once it is in: the
// rows are sorted anew over every record, not left as they were nor dropped.
TEST_F(GridStatusTest, ASortChosenWhileTheFirstRowsShowSortsTheWholeTable) {
    constexpr int kRecords = 300000;
    writeNumberedTable(tablePath(QStringLiteral("numbers.dbf")), kRecords);
    auto window = makeWindow();
    enterDirectory(*window, tablesDir());
    window->selectTable(QStringLiteral("numbers.dbf"));
    window->dataPage().openTable();
    ASSERT_TRUE(window->dataPage().loading());
    arrangement(*window).setSortKeys({SortKey{1, true}});

    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->dataPage().loading(); }, 120000));
    EXPECT_EQ(arrangement(*window).sortKeys(), (std::vector<SortKey>{SortKey{1, true}}));
    // The whole table's rows are sorted in the background.
    const QAbstractItemModel& rows = *grid(*window).model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows.index(0, 2).data().toString() == QStringLiteral("N300000"); }, 60000));
    EXPECT_EQ(rows.rowCount(), kRecords);
    EXPECT_EQ(rows.index(kRecords - 1, 2).data().toString(), QStringLiteral("N1"));
}

}  // namespace
}  // namespace korvane::test
