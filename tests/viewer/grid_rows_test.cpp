// The grid's rows arranged by the user: grouped by columns dragged into the group box,
// filtered by each column's drop-down, with the preview under every row, and exported as
// the grid shows them.
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "dialog_stub.h"
#include "loading/memory_table.h"
#include "support/paradox_table_builder.h"
#include "viewer/grid_view_options.h"
#include "viewer/group_by_box.h"
#include "viewer/memory_table_model.h"
#include "viewer/row_arrangement.h"
#include "viewer/row_layout.h"
#include "viewer/row_preview.h"
#include "viewer_fixture.h"

namespace korvane::test {
namespace {

// ---------------------------------------------------------------- the layout alone

// CITY and KIND of eight records: Oslo a, Rome b, Oslo b, Bern a, Rome b, Oslo a, (none) a, Bern b.
MemoryTable& cityTable() {
    static MemoryTable table;
    if (table.active()) return table;
    table.addField("CITY", FieldType::String, 10);
    table.addField("KIND", FieldType::String, 10);
    table.addField("QTY", FieldType::Integer, 0);
    table.open();
    const char* const cities[] = {"Oslo", "Rome", "Oslo", "Bern", "Rome", "Oslo", nullptr, "Bern"};
    const char* const kinds[] = {"a", "b", "b", "a", "b", "a", "a", "b"};
    const int quantities[] = {10, 9, 100, 2, 9, 30, 5, 1};
    for (int record = 0; record < 8; ++record) {
        table.append();
        if (cities[record] != nullptr) table.setText(1, cities[record]);
        table.setText(2, kinds[record]);
        table.setInteger(3, quantities[record]);
        table.post();
    }
    return table;
}

std::unique_ptr<RowLayout> layoutOf(const RowRequest& request) {
    BuildProgress progress;
    auto layout = RowLayout::build(cityTable(), request, progress);
    EXPECT_EQ(progress.done.load(), progress.total.load());
    return layout;
}

// The rows as "g<level>:<first record>x<count>" for a group row and the record's number for
// a record's row.
std::vector<std::string> rowsOf(const RowLayout& layout) {
    std::vector<std::string> rows;
    for (int row = 0; row < layout.rowCount(); ++row) {
        const RowLayout::Row at = layout.rowAt(row);
        if (!at.isGroup) {
            rows.push_back(std::to_string(at.record));
            continue;
        }
        const RowLayout::Group& group = layout.groups()[at.group];
        rows.push_back("g" + std::to_string(group.level) + ":" + std::to_string(at.record) + "x" +
                       std::to_string(group.end - group.begin));
    }
    return rows;
}

TEST(RowLayoutTest, GroupsNestAndOpenOneAtATime) {
    RowRequest request;
    request.groupColumns = {1, 2};  // CITY, then KIND
    const auto layout = layoutOf(request);
    ASSERT_NE(layout, nullptr);
    // Empty cities first, then by the text's bytes; a group's records in table order.
    EXPECT_EQ(rowsOf(*layout), (std::vector<std::string>{"g0:6x1", "g0:3x2", "g0:0x3", "g0:1x2"}));
    EXPECT_EQ(layout->records(), (std::vector<std::uint32_t>{6, 3, 7, 0, 5, 2, 1, 4}));

    const std::uint32_t oslo = layout->rowAt(2).group;
    EXPECT_EQ(layout->rowsUnder(oslo), 2);  // its kinds a and b, collapsed
    layout->setExpanded(oslo, true);
    EXPECT_EQ(rowsOf(*layout), (std::vector<std::string>{"g0:6x1", "g0:3x2", "g0:0x3", "g1:0x2", "g1:2x1", "g0:1x2"}));
    const std::uint32_t osloA = layout->rowAt(3).group;
    layout->setExpanded(osloA, true);
    EXPECT_EQ(rowsOf(*layout),
              (std::vector<std::string>{"g0:6x1", "g0:3x2", "g0:0x3", "g1:0x2", "0", "5", "g1:2x1", "g0:1x2"}));
    EXPECT_EQ(layout->rowsUnder(oslo), 4);
    EXPECT_EQ(layout->rowOfGroup(osloA), 3);

    layout->setExpanded(oslo, false);  // the inner group stays open for the next time
    EXPECT_EQ(layout->rowCount(), 4);
    EXPECT_EQ(layout->rowOfGroup(osloA), -1);
    layout->setAllExpanded(true);
    EXPECT_EQ(layout->rowCount(), 4 + 6 + 8);  // cities, their kinds, records
}

TEST(RowLayoutTest, NumbersGroupByValueNotByText) {
    RowRequest request;
    request.groupColumns = {3};
    const auto layout = layoutOf(request);
    ASSERT_NE(layout, nullptr);
    // 1, 2, 5, 9 (twice), 10, 30, 100: as numbers, not as texts ("10" before "2").
    EXPECT_EQ(rowsOf(*layout),
              (std::vector<std::string>{"g0:7x1", "g0:3x1", "g0:6x1", "g0:1x2", "g0:0x1", "g0:5x1", "g0:2x1"}));
}

TEST(RowLayoutTest, ColumnFiltersCombineAndTextConditionsMatch) {
    struct Case {
        const char* name;
        std::vector<ColumnFilter> filters;
        QString text;
        std::vector<std::uint32_t> records;
    };
    const auto filter = [](int column, QStringList values, TextMatch match, const char* text) {
        return ColumnFilter{column, std::move(values), match, QString::fromLatin1(text), {}};
    };
    const std::vector<Case> cases = {
        {"ticked values", {filter(1, {"Rome", "Bern"}, TextMatch::Contains, "")}, {}, {1, 3, 4, 7}},
        {"ticked empty value", {filter(1, {""}, TextMatch::Contains, "")}, {}, {6}},
        {"contains, any case", {filter(1, {}, TextMatch::Contains, "O")}, {}, {0, 1, 2, 4, 5}},
        {"equals", {filter(1, {}, TextMatch::Equals, "oslo")}, {}, {0, 2, 5}},
        {"starts with", {filter(1, {}, TextMatch::StartsWith, "R")}, {}, {1, 4}},
        {"ends with", {filter(1, {}, TextMatch::EndsWith, "rn")}, {}, {3, 7}},
        {"does not contain", {filter(1, {}, TextMatch::DoesNotContain, "o")}, {}, {3, 6, 7}},
        {"values and text", {filter(1, {"Oslo", "Rome"}, TextMatch::StartsWith, "r")}, {}, {1, 4}},
        {"two columns: AND", {filter(1, {"Oslo"}, TextMatch::Contains, ""), filter(2, {"b"}, TextMatch::Contains, "")},
         {}, {2}},
        {"number column's text", {filter(3, {}, TextMatch::StartsWith, "1")}, {}, {0, 2, 7}},
        {"filter line over columns", {}, "B", {1, 2, 3, 4, 7}},
        {"filter line and a column", {filter(2, {"a"}, TextMatch::Contains, "")}, "B", {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowRequest request;
        request.filters = c.filters;
        request.text = c.text;
        request.textColumns = {1, 2};
        const auto layout = layoutOf(request);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->records(), c.records);
        EXPECT_EQ(layout->rowCount(), static_cast<int>(c.records.size()));
    }
}

TEST(RowLayoutTest, CancelledBuildGivesNothing) {
    BuildProgress progress;
    progress.cancelled = true;
    RowRequest request;
    request.filters = {ColumnFilter{1, {}, TextMatch::Contains, QStringLiteral("o"), {}}};
    EXPECT_EQ(RowLayout::build(cityTable(), request, progress), nullptr);
}

// ---------------------------------------------------------------- in the window

class GridRowsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        writeFile(tablePath(QStringLiteral("cities.dbf")),
                  dbaseColumnsTable({"CITY", "KIND"}, {{"Oslo", "a"},
                                                       {"Rome", "b"},
                                                       {"Oslo", "b"},
                                                       {"Bern", "a"},
                                                       {"Rome", "b"},
                                                       {"Oslo", "a"}}));
    }

    std::unique_ptr<MainWindow> windowWithGrid() const {
        auto window = makeWindow();
        enterDirectory(*window, tablesDir());
        window->selectTable(QStringLiteral("cities.dbf"));
        window->dataPage().openTable();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->dataPage().loading(); }, 60000));
        QCoreApplication::processEvents();
        return window;
    }

    static QTableView& grid(MainWindow& window) { return *window.findChild<QTableView*>(QStringLiteral("pdxTV")); }
    static MemoryTableModel& model(MainWindow& window) {
        return *static_cast<MemoryTableModel*>(grid(window).model());
    }
    static GroupByBox& groupBox(MainWindow& window) { return *window.findChild<GroupByBox*>(); }
    static QAction& action(MainWindow& window, const char* name) {
        return *window.findChild<QAction*>(QLatin1String(name));
    }
    static QString footer(MainWindow& window) { return window.findChild<QLabel*>(QStringLiteral("footer"))->text(); }

    // Drops a column header into the group box, as a drag from the header ends.
    static void dropColumn(MainWindow& window, int column, QPoint at = {4, 4}) {
        GroupByBox& box = groupBox(window);
        std::unique_ptr<QMimeData> mime(GroupByBox::columnMime(column));
        QDragEnterEvent enter(at, Qt::MoveAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(&box, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::MoveAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(&box, &drop);
        QCoreApplication::processEvents();
    }

    static QStringList groupCaptions(MainWindow& window) {
        QStringList captions;
        const MemoryTableModel& rows = model(window);
        for (int row = 0; row < rows.rowCount(); ++row) {
            const QVariant caption = rows.index(row, 1).data(MemoryTableModel::GroupCaptionRole);
            captions << (caption.isValid() ? caption.toString() : rows.index(row, 1).data().toString());
        }
        return captions;
    }

    // Opens the column's filter drop-down from its header, as a click there does while the
    // filter is on.
    static QWidget& openFilter(MainWindow& window, int column) {
        QHeaderView& header = *grid(window).horizontalHeader();
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                          QPoint(header.sectionViewportPosition(column) + 5, 5));
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000));
        return *QApplication::activePopupWidget();
    }
};

TEST_F(GridRowsTest, DroppedHeadersGroupRowsThatOpenCloseAndUngroup) {
    auto window = windowWithGrid();
    window->show();
    action(*window, "actGroupBox").trigger();
    EXPECT_EQ(groupBox(*window).chipCaptions(), QStringList());

    dropColumn(*window, 1);
    EXPECT_EQ(groupBox(*window).chipCaptions(), QStringList{QStringLiteral("CITY")});
    EXPECT_EQ(groupCaptions(*window), (QStringList{QStringLiteral("CITY: Bern (1)"), QStringLiteral("CITY: Oslo (3)"),
                                                   QStringLiteral("CITY: Rome (2)")}));
    EXPECT_EQ(footer(*window), QStringLiteral("6"));  // grouped, nothing filtered

    // Enter opens Oslo's group: its records follow it with their own numbers.
    QTableView& view = grid(*window);
    view.setFocus();
    view.setCurrentIndex(model(*window).index(1, 1));
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(groupCaptions(*window),
              (QStringList{QStringLiteral("CITY: Bern (1)"), QStringLiteral("CITY: Oslo (3)"), QStringLiteral("Oslo"),
                           QStringLiteral("Oslo"), QStringLiteral("Oslo"), QStringLiteral("CITY: Rome (2)")}));
    EXPECT_EQ(model(*window).headerData(4, Qt::Vertical, Qt::DisplayRole).toInt(), 6);
    EXPECT_EQ(model(*window).headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), QString());
    QTest::keyClick(&view, Qt::Key_Left);  // and closes it
    EXPECT_EQ(model(*window).rowCount(), 3);

    // A click on a group's box opens it too.
    const QRect rome = view.visualRect(model(*window).index(2, 1));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(8 - view.horizontalHeader()->offset(), rome.center().y()));
    EXPECT_EQ(model(*window).rowCount(), 5);

    // A second column dropped in front groups by it first.
    dropColumn(*window, 2, {1, 4});
    EXPECT_EQ(groupBox(*window).chipCaptions(), (QStringList{QStringLiteral("KIND"), QStringLiteral("CITY")}));
    EXPECT_EQ(groupCaptions(*window), (QStringList{QStringLiteral("KIND: a (3)"), QStringLiteral("KIND: b (3)")}));
    model(*window).setAllGroupsExpanded(true);
    EXPECT_EQ(groupCaptions(*window),
              (QStringList{QStringLiteral("KIND: a (3)"), QStringLiteral("CITY: Bern (1)"), QStringLiteral("Bern"),
                           QStringLiteral("CITY: Oslo (2)"), QStringLiteral("Oslo"), QStringLiteral("Oslo"),
                           QStringLiteral("KIND: b (3)"), QStringLiteral("CITY: Oslo (1)"), QStringLiteral("Oslo"),
                           QStringLiteral("CITY: Rome (2)"), QStringLiteral("Rome"), QStringLiteral("Rome")}));

    // The chip's close button ungroups its column; with none left every record is a row again.
    groupBox(*window).findChildren<QToolButton*>(QStringLiteral("groupChipClose")).at(0)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(groupBox(*window).chipCaptions(), QStringList{QStringLiteral("CITY")});
    EXPECT_EQ(model(*window).rowCount(), 3);
    groupBox(*window).findChildren<QToolButton*>(QStringLiteral("groupChipClose")).at(0)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(model(*window).layout(), nullptr);
    EXPECT_EQ(groupCaptions(*window), (QStringList{QStringLiteral("Oslo"), QStringLiteral("Rome"), QStringLiteral("Oslo"),
                                                   QStringLiteral("Bern"), QStringLiteral("Rome"), QStringLiteral("Oslo")}));
}

TEST_F(GridRowsTest, ColumnFiltersTickValuesMatchTextAndCombine) {
    auto window = windowWithGrid();
    window->show();
    action(*window, "actFooter").trigger();
    action(*window, "actFilter").trigger();
    MemoryTableModel& rows = model(*window);
    EXPECT_TRUE(rows.headerData(1, Qt::Horizontal, Qt::DecorationRole).isValid());  // the drop-down mark

    // CITY: Oslo and Rome ticked (the list is sorted).
    QWidget& cityFilter = openFilter(*window, 1);
    auto* values = cityFilter.findChild<QListWidget*>(QStringLiteral("filterValues"));
    ASSERT_EQ(values->count(), 3);
    EXPECT_EQ(values->item(1)->text(), QStringLiteral("Oslo    (3)"));
    values->item(1)->setCheckState(Qt::Checked);
    values->item(2)->setCheckState(Qt::Checked);
    cityFilter.findChild<QPushButton*>(QStringLiteral("filterOk"))->click();
    EXPECT_EQ(rows.rowCount(), 5);
    EXPECT_EQ(footer(*window), QStringLiteral("5 / 6"));
    const QPixmap cityMark = rows.headerData(1, Qt::Horizontal, Qt::DecorationRole).value<QPixmap>();
    const QPixmap kindMark = rows.headerData(2, Qt::Horizontal, Qt::DecorationRole).value<QPixmap>();
    EXPECT_NE(cityMark.toImage(), kindMark.toImage());  // the filtered column is marked apart

    // KIND: equals "B" (case aside), combined with the city's values.
    QWidget& kindFilter = openFilter(*window, 2);
    auto* match = kindFilter.findChild<QComboBox*>(QStringLiteral("filterMatch"));
    match->setCurrentIndex(match->findText(QStringLiteral("equals")));
    kindFilter.findChild<QLineEdit*>(QStringLiteral("filterText"))->setText(QStringLiteral("B"));
    kindFilter.findChild<QPushButton*>(QStringLiteral("filterOk"))->click();
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.headerData(0, Qt::Vertical, Qt::DisplayRole).toInt(), 2);
    EXPECT_EQ(rows.headerData(1, Qt::Vertical, Qt::DisplayRole).toInt(), 3);
    EXPECT_EQ(rows.headerData(2, Qt::Vertical, Qt::DisplayRole).toInt(), 5);
    EXPECT_EQ(footer(*window), QStringLiteral("3 / 6"));

    // The drop-down shows the column's filter as it stands, its counts within KIND's filter.
    QWidget& again = openFilter(*window, 1);
    auto* ticked = again.findChild<QListWidget*>(QStringLiteral("filterValues"));
    ASSERT_EQ(ticked->count(), 2);
    EXPECT_EQ(ticked->item(0)->text(), QStringLiteral("Oslo    (1)"));
    EXPECT_EQ(ticked->item(1)->text(), QStringLiteral("Rome    (2)"));
    EXPECT_EQ(ticked->item(0)->checkState(), Qt::Checked);
    again.findChild<QPushButton*>(QStringLiteral("filterClearColumn"))->click();
    EXPECT_EQ(rows.rowCount(), 3);  // KIND's "b" alone
    EXPECT_EQ(footer(*window), QStringLiteral("3 / 6"));

    QWidget& last = openFilter(*window, 2);
    last.findChild<QPushButton*>(QStringLiteral("filterClearAll"))->click();
    EXPECT_EQ(rows.rowCount(), 6);
    EXPECT_EQ(rows.layout(), nullptr);  // nothing kept per record once no filter holds
    EXPECT_EQ(footer(*window), QStringLiteral("6"));
    EXPECT_EQ(rows.headerData(1, Qt::Horizontal, Qt::DecorationRole).value<QPixmap>().toImage(), kindMark.toImage());
}

TEST_F(GridRowsTest, FiltersAndGroupsGoWithTheTable) {
    auto window = windowWithGrid();
    action(*window, "actFilter").trigger();
    GridViewOptions& options = *window->dataPage().findChild<GridViewOptions*>();
    options.setColumnFilter(2, QStringLiteral("a"), true);
    options.arrangement().groupBy(1, 0);
    EXPECT_EQ(groupCaptions(*window), (QStringList{QStringLiteral("CITY: Bern (1)"), QStringLiteral("CITY: Oslo (2)")}));

    // The same table again: a new load, nothing filtered or grouped.
    window->dataPage().openTable();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->dataPage().loading(); }, 60000));
    QCoreApplication::processEvents();
    EXPECT_EQ(model(*window).rowCount(), 6);
    EXPECT_TRUE(options.arrangement().groupColumns().empty());
    EXPECT_FALSE(options.arrangement().hasColumnFilters());
    EXPECT_EQ(groupBox(*window).chipCaptions(), QStringList());
}

// With nothing selected an export writes the rows the grid shows, in its order; a selection
// still writes only itself.
TEST_F(GridRowsTest, ExportsWriteTheRowsTheGridShows) {
    auto window = windowWithGrid();
    QDir(tablesDir()).mkpath(QStringLiteral("out"));
    DialogStub dialogs;
    dialogs.saveAnswer = tablePath(QStringLiteral("out/shown.csv"));
    action(*window, "actFilter").trigger();
    GridViewOptions& options = *window->dataPage().findChild<GridViewOptions*>();
    options.setColumnFilter(2, QStringLiteral("b"), true);
    options.arrangement().groupBy(1, 0);
    model(*window).setAllGroupsExpanded(true);
    ASSERT_EQ(groupCaptions(*window), (QStringList{QStringLiteral("CITY: Oslo (1)"), QStringLiteral("Oslo"),
                                                   QStringLiteral("CITY: Rome (2)"), QStringLiteral("Rome"),
                                                   QStringLiteral("Rome")}));
    grid(*window).selectionModel()->clearSelection();

    action(*window, "actSendToClipboard").trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("CITY\tKIND\r\nOslo\tb\r\nRome\tb\r\nRome\tb\r\n"));
    action(*window, "actSendToCSV").trigger();
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].scope, QStringLiteral("all 3 rows"));
    const QString written = QString::fromLatin1(readFile(tablePath(QStringLiteral("out/shown.csv"))));
    EXPECT_EQ(written.count(QStringLiteral("Oslo")), 1) << written.toStdString();
    EXPECT_EQ(written.count(QStringLiteral("Rome")), 2) << written.toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("Bern"))) << written.toStdString();

    // A filter that keeps nothing exports nothing but the header.
    options.setColumnFilter(1, QStringLiteral("Paris"), false);
    ASSERT_EQ(model(*window).rowCount(), 0);
    action(*window, "actSendToClipboard").trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("CITY\tKIND\r\n"));
    options.setColumnFilter(1, QString(), false);
    model(*window).setAllGroupsExpanded(true);

    // Selected: a record's row and a group's row (which adds nothing).
    for (int row : {0, 4}) {
        grid(*window).selectionModel()->select(model(*window).index(row, 1),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    action(*window, "actSendToText").trigger();
    EXPECT_EQ(dialogs.saveRequests.back().scope, QStringLiteral("1 selected row"));
}

// The preview shows each row's memo under it, group rows excepted; rows make room for it.
TEST_F(GridRowsTest, PreviewTextFollowsTheRowsItIsUnder) {
    const auto memo = [](const std::string& notes) {
        return blobField(20, text(notes), 0x1000 | 0xFF, static_cast<std::int32_t>(notes.size()), 1);
    };
    ParadoxTableBuilder table;
    table.field(kAlpha, 10, "Name").field(kMemo, 30, "Notes");
    table.page({{text("Ann"), memo("first note")}, {text("Bob"), memo("second note")}, {text("Ann"), memo("third")}});
    table.write(tablePath(QStringLiteral("notes.db")).toStdString());
    auto window = makeWindow();
    enterDirectory(*window, tablesDir());
    window->selectTable(QStringLiteral("notes.db"));
    window->dataPage().openTable();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->dataPage().loading(); }, 60000));
    QCoreApplication::processEvents();
    ASSERT_EQ(model(*window).rowCount(), 3);

    RowPreview& preview = *window->dataPage().findChild<RowPreview*>();
    ASSERT_TRUE(preview.showAction()->isEnabled());
    action(*window, "actAutoheight").trigger();  // fixed rows
    const int plain = grid(*window).verticalHeader()->defaultSectionSize();
    preview.showAction()->trigger();
    EXPECT_GT(preview.previewHeight(), 0);
    EXPECT_EQ(grid(*window).verticalHeader()->defaultSectionSize(), plain + preview.previewHeight());
    EXPECT_EQ(preview.textOf(1), QStringLiteral("second note"));

    GridViewOptions& options = *window->dataPage().findChild<GridViewOptions*>();
    options.arrangement().groupBy(1, 0);
    model(*window).setAllGroupsExpanded(true);
    QStringList shown;
    for (int row = 0; row < model(*window).rowCount(); ++row) shown << preview.textOf(row);
    EXPECT_EQ(shown, (QStringList{QString(), QStringLiteral("first note"), QStringLiteral("third"), QString(),
                                  QStringLiteral("second note")}));
}

}  // namespace
}  // namespace korvane::test
