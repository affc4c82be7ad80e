// The grid as a user works it: sorting by header clicks, copying selected cells, finding
// text and going to a record, all by keys and clicks.
#include <functional>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "dialog_stub.h"
#include "loading/memory_table.h"
#include "support/dbf_builder.h"
#include "viewer/grid_copy.h"
#include "viewer/memory_table_model.h"
#include "viewer/row_arrangement.h"
#include "viewer_fixture.h"

namespace korvane::test {
namespace {

// Columns count from 1 in the order peopleTable() declares the fields, and these numbers index the
// model, the headers and the sort keys alike. A field added there before SEEN moves every number
// after it.
constexpr int kName = 1;
constexpr int kQty = 2;
constexpr int kBorn = 3;
constexpr int kSeen = 4;

// NAME, QTY, BORN, SEEN of six people; record 3 holds nothing (which the grid shows as a
// blank name and date, 0 and False).
std::string peopleTable() {
    // Record numbers in the expected results below are positions in this chain, counted from 0.
    // Names differing only in case, two equal dates and two equal quantities are there so that
    // ties show, so changing a value changes the expected orders of several tests.
    DbfBuilder table(0x03);
    // The language id has the table read in code page 1252, where the bytes EB and C5 in the names
    // are ë and Å. The literal "\xC5" "berg" stays in two pieces because a hex escape takes every
    // hex digit that follows, and b and e would be read as part of it.
    table.languageId(0x03)
        .field("NAME", 'C', 12)
        .field("QTY", 'N', 6)
        .field("BORN", 'D', 8)
        .field("SEEN", 'L', 1)
        .record({"Zo\xEB", "    10", "20171123", "T"})
        .record({"adler", "     9", "19980724", "F"})
        .record({"\xC5" "berg", "   100", "20171123", "T"})
        .record({"", "", "        ", "?"})
        .record({"Becker", "     9", "20010101", "T"})
        .record({"Adler", "    -3", "19790615", "F"});
    return table.bytes();
}

// Base of the grid tests: it gives each test a fresh people table and a shown, focused window, and
// turns rows and columns into real mouse positions.
class GridToolsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The clipboard belongs to the whole process, so text copied by an earlier test would
        // still be there.
        QGuiApplication::clipboard()->clear();
        writeFile(tablePath(QStringLiteral("people.dbf")), QByteArray::fromStdString(peopleTable()));
    }

    // Opens the table, waits for the whole load and brings the data page to the front, so a test
    // starts with every record in the grid.
    std::unique_ptr<MainWindow> windowWith(const QString& table) const {
        auto window = makeWindow();
        enterDirectory(*window, tablesDir());
        window->selectTable(table);
        window->dataPage().openTable();
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot stand
        // in a function that returns the window.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->dataPage().loading(); }, 120000));
        // The click helpers take their points from the laid-out sections and cells, so the window
        // needs its size and has to be shown before any of them runs.
        window->resize(1200, 700);
        auto* pages = window->findChild<QTabWidget*>(QStringLiteral("cxPC"));
        pages->setCurrentWidget(pages->findChild<QWidget*>(QStringLiteral("tb_data")));
        window->show();
        // Keys meant for the grid depend on the active window and the focus, which are set here by
        // hand as no user clicks into the window.
        QApplication::setActiveWindow(window.get());
        grid(*window).setFocus();
        QCoreApplication::processEvents();
        return window;
    }
    std::unique_ptr<MainWindow> peopleWindow() const { return windowWith(QStringLiteral("people.dbf")); }

    static QTableView& grid(MainWindow& window) { return *window.findChild<QTableView*>(QStringLiteral("pdxTV")); }
    // The cast is unchecked: it holds only as long as the grid's model is a MemoryTableModel
    // itself, with no proxy model in between.
    static MemoryTableModel& model(MainWindow& window) { return *static_cast<MemoryTableModel*>(grid(window).model()); }
    static RowArrangement& arrangement(MainWindow& window) { return *window.findChild<RowArrangement*>(); }

    // The records the rows show, from 0, in the grid's order.
    static std::vector<int> shownRecords(MainWindow& window) {
        std::vector<int> records;
        for (int row = 0; row < model(window).rowCount(); ++row) {
            // Group rows stand for no record and are passed over. Records inside a closed group
            // have no row, so they are missing here, unlike in the model's own shownRecords().
            if (!model(window).isGroupRow(row)) records.push_back(static_cast<int>(model(window).recordOf(row)));
        }
        return records;
    }

    // Clicks the middle of the section, away from its edges, where a press would start a resize
    // instead of a click. The events are then handled, so the new order can be read as soon as
    // this returns.
    static void clickHeader(MainWindow& window, int column, Qt::KeyboardModifiers modifiers = {}) {
        QHeaderView& header = *grid(window).horizontalHeader();
        QTest::mouseClick(header.viewport(), Qt::LeftButton, modifiers,
                          QPoint(header.sectionViewportPosition(column) + header.sectionSize(column) / 2,
                                 header.height() / 2));
        QCoreApplication::processEvents();
    }

    // As clickHeader(), but on the row numbers at the left: a click there selects the row whole,
    // which the exports tell apart from a range of cells.
    static void clickRowHeader(MainWindow& window, int row, Qt::KeyboardModifiers modifiers = {}) {
        QHeaderView& rows = *grid(window).verticalHeader();
        QTest::mouseClick(rows.viewport(), Qt::LeftButton, modifiers,
                          QPoint(rows.width() / 2, rows.sectionViewportPosition(row) + rows.sectionSize(row) / 2));
    }

    // The rectangle is in the viewport's coordinates, so the click goes to the viewport and not to
    // the view. The cell must be scrolled into sight for the point to hit it.
    static void clickCell(MainWindow& window, int row, int column, Qt::KeyboardModifiers modifiers = {}) {
        QTableView& view = grid(window);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers,
                          view.visualRect(model(window).index(row, column)).center());
    }

    // What the grid shows in a cell.
    static QString shown(MainWindow& window, int row, int column) {
        return model(window).index(row, column).data().toString();
    }
};

// ---------------------------------------------------------------- sorting

TEST_F(GridToolsTest, HeaderClicksSortByEachKindOfValue) {
    // One header click; a case plays its clicks in order, since what a click does depends on the
    // keys the ones before it left.
    struct Click {
        int column;
        Qt::KeyboardModifiers modifiers;
    };
    struct Case {
        const char* name;
        std::vector<Click> clicks;
        std::vector<int> records;
    };
    // Equal values keep the table's order: by QTY the records come as -3 (5), 0 (3), 9 (1), 9 (4),
    // 10 (0), 100 (2). The blank record stays last by name and by date in either direction, but
    // its QTY counts as 0 and its SEEN as False, so there it sorts among the others. With QTY and
    // NAME both descending, the two nines turn round to Becker (4), adler (1).
    const std::vector<Case> cases = {
        {"text by its collation", {{kName, {}}}, {2, 1, 5, 4, 0, 3}},
        {"a second click descends, blanks stay last", {{kName, {}}, {kName, {}}}, {0, 4, 5, 1, 2, 3}},
        {"a third click gives the table's order", {{kName, {}}, {kName, {}}, {kName, {}}}, {0, 1, 2, 3, 4, 5}},
        {"numbers as numbers", {{kQty, {}}}, {5, 3, 1, 4, 0, 2}},
        {"dates in time", {{kBorn, {}}}, {5, 1, 4, 0, 2, 3}},
        {"logicals false first", {{kSeen, {}}}, {1, 3, 5, 0, 2, 4}},
        {"Shift+click adds a key", {{kBorn, {}}, {kName, Qt::ShiftModifier}}, {5, 1, 4, 2, 0, 3}},
        {"Shift+click turns a further key",
         {{kQty, {}}, {kQty, {}}, {kName, Qt::ShiftModifier}, {kName, Qt::ShiftModifier}},
         {2, 0, 4, 1, 3, 5}},
        {"a plain click starts over", {{kBorn, {}}, {kName, Qt::ShiftModifier}, {kQty, {}}}, {5, 3, 1, 4, 0, 2}},
        {"Ctrl+click selects, it does not sort", {{kName, Qt::ControlModifier}}, {0, 1, 2, 3, 4, 5}},
    };
    auto window = peopleWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case shares one window, so the keys of the last case are dropped first; otherwise
        // a first click could count as the second.
        arrangement(*window).setSortKeys({});
        for (const Click& click : c.clicks) clickHeader(*window, click.column, click.modifiers);
        EXPECT_EQ(shownRecords(*window), c.records);
    }
}

TEST_F(GridToolsTest, HeaderShowsTheFirstKeyAndTheStatusBarEveryKey) {
    auto window = peopleWindow();
    QHeaderView& header = *grid(*window).horizontalHeader();
    EXPECT_FALSE(header.isSortIndicatorShown());
    // Two plain clicks make QTY descending, and the Shift+click adds NAME ascending behind it. The
    // header can mark just one section, so it shows QTY, while the status bar spells out both.
    clickHeader(*window, kQty);
    clickHeader(*window, kQty);
    clickHeader(*window, kName, Qt::ShiftModifier);
    clickHeader(*window, kBorn, Qt::ControlModifier);  // selects BORN, the keys stay
    EXPECT_TRUE(header.isSortIndicatorShown());
    EXPECT_EQ(header.sortIndicatorSection(), kQty);
    EXPECT_EQ(header.sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Sorted by QTY descending, then NAME ascending"));
    clickHeader(*window, kQty);  // QTY alone, ascending
    // A plain click with two keys set began again at QTY ascending rather than going on from
    // descending. So two more clicks are needed: one for descending, one for no key at all.
    clickHeader(*window, kQty);
    clickHeader(*window, kQty);
    EXPECT_FALSE(header.isSortIndicatorShown());
}

TEST_F(GridToolsTest, TheOrderHoldsUnderFiltersAndGroupsAndExportsFollowIt) {
    // The folder has to exist before the export writes its file into it.
    QDir(tablesDir()).mkpath(QStringLiteral("out"));
    auto window = peopleWindow();
    clickHeader(*window, kName);
    arrangement(*window).setText(QStringLiteral("er"));  // the filter line, laid out in the background
    ASSERT_TRUE(QTest::qWaitFor([&] { return !arrangement(*window).filtering(); }, 60000));
    QCoreApplication::processEvents();
    // Zoë and the blank record lack the text; the other four keep the order by name: Åberg, adler,
    // Adler, Becker.
    EXPECT_EQ(shownRecords(*window), (std::vector<int>{2, 1, 5, 4}));

    DialogStub dialogs;
    // The stub answers the save dialog with this path, so the action writes the file without
    // anyone at the screen.
    dialogs.saveAnswer = tablePath(QStringLiteral("out/sorted.txt"));
    window->findChild<QAction*>(QStringLiteral("actSendToText"))->trigger();
    const QByteArray written = readFile(tablePath(QStringLiteral("out/sorted.txt")));
    const qsizetype lower = written.indexOf("adler");
    const qsizetype upper = written.indexOf("Adler");
    const qsizetype becker = written.indexOf("Becker");
    // indexOf() gives -1 for a name that is missing, so the leading 0 < also fails when adler was
    // not written at all. The search minds case, which keeps adler and Adler apart.
    EXPECT_TRUE(0 < lower && lower < upper && upper < becker) << written.toStdString();
    // Looks for the first two letters only, so the check does not hang on how the ë is encoded in
    // the file.
    EXPECT_FALSE(written.contains("Zo"));

    arrangement(*window).setText(QString());
    arrangement(*window).setGroupColumns({kSeen});
    clickHeader(*window, kName);  // descending now, within each group
    // Asks the model and not the fixture's helper, because the groups are closed and their records
    // have no rows. SEEN False comes first with Adler, adler, blank (5, 1, 3), then True with Zoë,
    // Becker, Åberg (0, 4, 2).
    const std::vector<std::size_t> grouped = model(*window).shownRecords();
    EXPECT_EQ(grouped, (std::vector<std::size_t>{5, 1, 3, 0, 4, 2}));
}

// ---------------------------------------------------------------- copying

TEST_F(GridToolsTest, CtrlCCopiesTheSelectedCellsAsTextAndHtml) {
    // The expected clip is worked out from the rows and columns named here, which together span a
    // rectangle. The grid is unsorted, so row numbers equal record numbers.
    struct Case {
        const char* name;
        std::function<void(MainWindow&)> select;
        QKeySequence keys;
        std::vector<int> rows;
        std::vector<int> columns;
        // Picking (0, NAME) and (2, QTY) with Ctrl spans rows 0 and 2 and both columns. The two
        // corners not picked are copied as empty cells, so the values keep their columns, and row
        // 1 is left out.
        std::vector<std::pair<int, int>> blank;  // (row, column) left out of the selection
        bool headers;
    };
    const QKeySequence copy(Qt::CTRL | Qt::Key_C);
    const QKeySequence withHeaders(Qt::CTRL | Qt::SHIFT | Qt::Key_C);
    const std::vector<Case> cases = {
        {"a range from a click to a Shift+click",
         [](MainWindow& w) {
             clickCell(w, 0, kName);
             clickCell(w, 2, kQty, Qt::ShiftModifier);
         },
         copy, {0, 1, 2}, {kName, kQty}, {}, false},
        {"the range with its headers",
         [](MainWindow& w) {
             clickCell(w, 0, kName);
             clickCell(w, 2, kQty, Qt::ShiftModifier);
         },
         withHeaders, {0, 1, 2}, {kName, kQty}, {}, true},
        {"the current cell", [](MainWindow& w) { clickCell(w, 4, kBorn); }, copy, {4}, {kBorn}, {}, false},
        {"cells picked with Ctrl",
         [](MainWindow& w) {
             clickCell(w, 0, kName);
             clickCell(w, 2, kQty, Qt::ControlModifier);
         },
         copy, {0, 2}, {kName, kQty}, {{0, kQty}, {2, kName}}, false},
        {"a row by its header",
         [](MainWindow& w) {
             clickRowHeader(w, 1);
         },
         copy, {1}, {kName, kQty, kBorn, kSeen}, {}, false},
        {"a column by Ctrl+click on its header", [](MainWindow& w) { clickHeader(w, kQty, Qt::ControlModifier); },
         copy, {0, 1, 2, 3, 4, 5}, {kQty}, {}, false},
    };
    auto window = peopleWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid(*window).selectionModel()->clearSelection();
        // Without this, a key that copied nothing could pass on the clip of the case before.
        QGuiApplication::clipboard()->clear();
        c.select(*window);
        QTest::keySequence(&grid(*window), c.keys);

        QStringList lines;
        int htmlCells = 0;
        if (c.headers) {
            QStringList captions;
            for (int column : c.columns) captions << model(*window).headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
            lines << captions.join(QLatin1Char('\t'));
        }
        for (int row : c.rows) {
            QStringList cells;
            for (int column : c.columns) {
                const bool left = std::find(c.blank.begin(), c.blank.end(), std::pair{row, column}) != c.blank.end();
                cells << (left ? QString() : shown(*window, row, column));
                // Cells left blank count too, since the HTML holds a cell for each place in the
                // rectangle. The range with headers gives 4 lines, 6 data cells and 2 header
                // cells.
                ++htmlCells;
            }
            lines << cells.join(QLatin1Char('\t'));
        }
        // Several lines each end in a line break, the last one included, but a single line has
        // none, so one copied cell pastes as its bare value. A caption line counts as a line here.
        const QString expected = lines.join(QStringLiteral("\r\n")) + (lines.size() > 1 ? QStringLiteral("\r\n") : QString());
        const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->text(), expected);
        EXPECT_EQ(clip->html().count(QStringLiteral("<tr>")), lines.size());
        EXPECT_EQ(clip->html().count(QStringLiteral("<td>")), htmlCells);
        EXPECT_EQ(clip->html().count(QStringLiteral("<th>")), c.headers ? static_cast<int>(c.columns.size()) : 0);
    }
}

// Calls the copying code directly on a table built in memory, with no window, so the exact text
// can be compared.
TEST_F(GridToolsTest, CopiedTextQuotesWhatASpreadsheetWouldSplit) {
    MemoryTable table;
    table.addField("NOTE", FieldType::String, 30);
    table.open();
    // One value for each rule: plain text stays as it is, quotes are doubled inside quotes, a tab
    // forces quotes, and markup is left alone in the text but escaped in the HTML.
    for (const char* text : {"plain", "say \"hi\"", "two\tparts", "<b>&"}) {
        table.append();
        table.setText(1, text);
        table.post();
    }
    CopiedCells cells;
    // Records count from 0 but columns from 1, as fields do in the table.
    cells.records = {0, 1, 2, 3};
    cells.columns = {1};
    cells.captions = {QStringLiteral("NOTE")};
    // With headers off, the caption is given but must not appear in the text.
    const ClipboardCells clip = clipboardCells(table, cells, false);
    EXPECT_EQ(clip.text, QStringLiteral("plain\r\n\"say \"\"hi\"\"\"\r\n\"two\tparts\"\r\n<b>&\r\n"));
    EXPECT_TRUE(clip.html.contains(QStringLiteral("<td>&lt;b&gt;&amp;</td>")));
}

TEST_F(GridToolsTest, ExportsFollowRowsSelectedWholeNotCellRanges) {
    auto window = peopleWindow();
    DialogStub dialogs;  // cancels every save
    // Runs the export up to its save dialog and returns the scope text that dialog was given. It
    // reads the latest request, so the action must have asked for a file by the time trigger()
    // returns.
    const auto scope = [&] {
        window->findChild<QAction*>(QStringLiteral("actSendToText"))->trigger();
        return dialogs.saveRequests.back().scope;
    };
    clickCell(*window, 0, kName);
    clickCell(*window, 2, kQty, Qt::ShiftModifier);
    // The range touches three rows but holds none of them whole, so the export still covers the
    // table.
    EXPECT_EQ(scope(), QStringLiteral("all 6 rows"));
    clickRowHeader(*window, 1);
    clickRowHeader(*window, 2, Qt::ShiftModifier);
    EXPECT_EQ(scope(), QStringLiteral("2 selected rows"));
}

// ---------------------------------------------------------------- finding and going

class GridFinderTest : public GridToolsTest {
protected:
    static QFrame& bar(MainWindow& window) { return *window.findChild<QFrame*>(QStringLiteral("findBar")); }
    static QLineEdit& findText(MainWindow& window) { return *window.findChild<QLineEdit*>(QStringLiteral("findText")); }
    static QString findStatus(MainWindow& window) {
        return window.findChild<QLabel*>(QStringLiteral("findStatus"))->text();
    }
    // Ctrl+F, the text typed over what the box held, then Enter (or Shift+Enter).
    static void find(MainWindow& window, const QString& text, bool backward = false) {
        QTest::keySequence(&grid(window), QKeySequence(Qt::CTRL | Qt::Key_F));
        QTest::keyClick(&findText(window), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&findText(window), text);
        QTest::keyClick(&findText(window), Qt::Key_Return, backward ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::processEvents();
    }
    // Gives the record and not the grid row, so that results can be compared under any sort, and
    // -1 for both when no cell is current.
    static std::pair<int, int> current(MainWindow& window) {
        const QModelIndex at = grid(window).currentIndex();
        return {at.isValid() ? static_cast<int>(model(window).recordOf(at.row())) : -1, at.column()};
    }
};

TEST_F(GridFinderTest, CtrlFFindsCellsByTheBarsChoices) {
    // The start is a grid row, the hit a record from 0; with no sort the two are the same number.
    // The member column is the caption chosen in the bar, column_ the column of the hit.
    struct Case {
        const char* name;
        QString text;
        bool matchCase;
        bool wholeValue;
        QString column;  // "All columns" or a caption
        bool backward;
        int startRow;  // -1: no current cell
        int startColumn;
        int record;    // -1: not found
        int column_;
        bool wrapped;
    };
    // The search starts after the current cell, goes along its row, then through the following
    // rows and round the end, and reaches the starting cell last. So "e" from adler's name skips
    // that name and stops at the False in the same row, while the whole value "10", held by one
    // cell alone, comes back to it and counts as wrapped.
    const std::vector<Case> cases = {
        {"part of a text, either case", "ADL", false, false, "All columns", false, -1, 0, 1, kName, false},
        {"the next from the current cell", "adl", false, false, "All columns", false, 1, kName, 5, kName, false},
        {"round past the end", "adl", false, false, "All columns", false, 5, kName, 1, kName, true},
        {"backward", "adl", false, false, "All columns", true, 5, kName, 1, kName, false},
        {"backward round past the start", "adl", false, false, "All columns", true, 1, kName, 5, kName, true},
        {"matching case", "Adl", true, false, "All columns", false, -1, 0, 5, kName, false},
        {"whole value", "9", false, true, "All columns", false, -1, 0, 1, kQty, false},
        {"part of a number", "10", false, false, "All columns", false, 0, kQty, 2, kQty, false},
        {"a whole value comes round to itself", "10", false, true, "All columns", false, 0, kQty, 0, kQty, true},
        {"one column", "e", false, false, "QTY", false, -1, 0, -1, 0, false},
        {"after the current cell in its row", "e", false, false, "All columns", false, 1, kName, 1, kSeen, false},
    };
    auto window = peopleWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid(*window).setCurrentIndex(c.startRow < 0 ? QModelIndex() : model(*window).index(c.startRow, c.startColumn));
        QTest::keySequence(&grid(*window), QKeySequence(Qt::CTRL | Qt::Key_F));
        ASSERT_FALSE(bar(*window).isHidden());
        auto* matchCase = window->findChild<QCheckBox*>(QStringLiteral("findMatchCase"));
        auto* whole = window->findChild<QCheckBox*>(QStringLiteral("findWholeValue"));
        // The boxes are clicked only when they differ from the case, because a click toggles them
        // and the bar is shared by all the cases.
        if (matchCase->isChecked() != c.matchCase) QTest::mouseClick(matchCase, Qt::LeftButton, {}, QPoint(4, 4));
        if (whole->isChecked() != c.wholeValue) QTest::mouseClick(whole, Qt::LeftButton, {}, QPoint(4, 4));
        auto* column = window->findChild<QComboBox*>(QStringLiteral("findColumn"));
        column->setCurrentIndex(column->findText(c.column));
        // Taken before the search so that a failed one can be shown to leave the current cell
        // where it was.
        const QPersistentModelIndex before = grid(*window).currentIndex();
        QTest::keyClick(&findText(*window), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&findText(*window), c.text);
        QTest::keyClick(&findText(*window), Qt::Key_Return, c.backward ? Qt::ShiftModifier : Qt::NoModifier);
        // "e" occurs in names and in True and False but in no QTY, so this case also shows that
        // the column choice is kept to.
        if (c.record < 0) {
            EXPECT_EQ(findStatus(*window), QStringLiteral("Not found"));
            EXPECT_EQ(grid(*window).currentIndex(), QModelIndex(before));
            continue;
        }
        EXPECT_EQ(current(*window), (std::pair{c.record, c.column_}));
        // The status mentions the other end exactly when the search went round, forward or
        // backward.
        EXPECT_EQ(findStatus(*window).contains(QStringLiteral("other end")), c.wrapped) << findStatus(*window).toStdString();
    }
}

TEST_F(GridFinderTest, FindingFollowsTheSortAndOpensTheGroupHoldingTheCell) {
    auto window = peopleWindow();
    clickHeader(*window, kName);  // Åberg, adler, Adler, Becker, Zoë, blank
    grid(*window).setCurrentIndex(QModelIndex());
    find(*window, QStringLiteral("er"));
    EXPECT_EQ(current(*window), (std::pair{2, kName}));
    // F3 goes to the grid, not the bar, and repeats the last search from the cell just found. By
    // name the next hit is record 1, although it lies before record 2 in the table.
    QTest::keyClick(&grid(*window), Qt::Key_F3);
    EXPECT_EQ(current(*window), (std::pair{1, kName}));

    arrangement(*window).setGroupColumns({kSeen});  // every group closed
    grid(*window).setCurrentIndex(QModelIndex());
    find(*window, QStringLiteral("Becker"));
    EXPECT_EQ(current(*window), (std::pair{4, kName}));
    // A cell in a closed group has no row and so no rectangle; a valid one means the search opened
    // the group holding Becker.
    EXPECT_TRUE(grid(*window).visualRect(grid(*window).currentIndex()).isValid());
}

TEST_F(GridFinderTest, FindsAValueNearTheEndOfALargeTable) {
    writeNumberedTable(tablePath(QStringLiteral("many.dbf")), 300000);
    auto window = windowWith(QStringLiteral("many.dbf"));
    find(*window, QStringLiteral("N299990"));
    // recordOf() counts from 0 while the status and the names count from 1, so N299990 is record
    // 299989 here. Nothing waits after find(), so the search must have ended when it returns.
    EXPECT_EQ(current(*window).first, 299989);
    EXPECT_EQ(findStatus(*window), QStringLiteral("Found in record 299,990"));
}

TEST_F(GridFinderTest, CtrlGGoesToARecordShownOrSaysItIsNot) {
    auto window = peopleWindow();
    clickHeader(*window, kQty);
    const auto goTo = [&](int number) {
        // The dialog is modal and keeps the key sequence below from returning until it closes. The
        // timer is therefore set first and fires inside the dialog's own event loop, where it
        // types the number and presses Enter.
        QTimer::singleShot(0, [number] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->objectName(), QStringLiteral("goToRecordDialog"));
            auto* box = dialog->findChild<QSpinBox*>();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, QString::number(number));
            QTest::keyClick(box, Qt::Key_Return);
        });
        // The offscreen platform gives no window the focus back once a dialog has closed.
        QApplication::setActiveWindow(window.get());
        grid(*window).setFocus();
        QTest::keySequence(&grid(*window), QKeySequence(Qt::CTRL | Qt::Key_G));
    };
    goTo(5);
    // The dialog takes record numbers from 1, so 5 means Becker, record 4 here, whatever row the
    // sort has put it in.
    EXPECT_EQ(current(*window).first, 4);
    EXPECT_EQ(grid(*window).currentIndex().row(), 3);  // QTY: -3, 0, 9, 9 (Becker), ...

    arrangement(*window).setText(QStringLiteral("adler"));  // laid out in the background
    ASSERT_TRUE(QTest::qWaitFor([&] { return !arrangement(*window).filtering(); }, 60000));
    goTo(2);
    EXPECT_EQ(current(*window).first, 1);
    // Record 3 is Åberg, which the filter hides, so there is no row to go to and the status bar
    // says so.
    goTo(3);
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Record 3 is not among the rows shown"));
}

}  // namespace
}  // namespace korvane::test
