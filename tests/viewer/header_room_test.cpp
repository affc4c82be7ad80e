/*
 * Checks, in a window that is really on screen, that turning on the filter widens the grid's
 * columns for their header marks, and that a width set afterwards is kept.
 */
#include <QAction>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "viewer/grid_view_options.h"
#include "viewer_fixture.h"

namespace korvane::test {
namespace {

class HeaderRoomTest : public WindowTest {
protected:
    std::unique_ptr<MainWindow> shownWindowWithGrid(const QString& table) const {
        auto window = windowWithGrid(table);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    static QTableView& grid(MainWindow& window) { return *window.findChild<QTableView*>(QStringLiteral("pdxTV")); }
    // Clicks the tool button whose default action has this object name, as a user would, rather
    // than triggering the action. FAIL() ends only this helper, so the test goes on after a
    // missing button.
    static void clickButtonOf(MainWindow& window, const char* actionName) {
        for (QToolButton* button : window.findChildren<QToolButton*>()) {
            if (button->defaultAction() != nullptr && button->defaultAction()->objectName() == QLatin1String(actionName)) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        FAIL() << actionName;
    }
};

// Narrow columns make room for the filter's mark beside their caption; a column the user
// narrows afterwards stays as the user left it.
TEST_F(HeaderRoomTest, ColumnsGrowForTheirHeaderMarks) {
    writeFile(tablePath(QStringLiteral("flags.dbf")),
              dbaseColumnsTable({"ACTIVE", "ID", "NAME"}, {{"T", "1", "a"}, {"F", "2", "b"}}));
    auto window = shownWindowWithGrid(QStringLiteral("flags.dbf"));
    QTableView& view = grid(*window);
    QHeaderView& header = *view.horizontalHeader();
    // Taken before the filter is on, as the baseline for growth. Column c lies at index c - 1,
    // because the loops start at column 1.
    std::vector<int> before;
    for (int column = 1; column <= 3; ++column) before.push_back(view.columnWidth(column));

    clickButtonOf(*window, "actFilter");
    QCoreApplication::processEvents();
    for (int column = 1; column <= 3; ++column) {
        SCOPED_TRACE(column);
        EXPECT_GE(view.columnWidth(column), header.sectionSizeHint(column));
        EXPECT_GT(view.columnWidth(column), before[static_cast<std::size_t>(column - 1)]);
    }

    // The width has to lie below the header's hint: otherwise the last check on column 1 could not
    // tell a width left alone from one grown back.
    const int narrowed = header.minimumSectionSize() + 4;
    ASSERT_LT(narrowed, header.sectionSizeHint(1));
    header.resizeSection(1, narrowed);
    // The filter goes on column 2, so that its header gains a mark while the narrowed column 1 is
    // watched for staying as it is.
    window->findChild<GridViewOptions*>()->setColumnFilter(2, QStringLiteral("1"), true);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.columnWidth(1), narrowed);
    EXPECT_GE(view.columnWidth(2), header.sectionSizeHint(2)) << "the funnel";
}

}  // namespace
}  // namespace korvane::test
