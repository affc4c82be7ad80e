#include <functional>
#include <string>
#include <vector>

#include <QHeaderView>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

#include "viewer_fixture.h"

namespace korvane::test {
namespace {

class RowHeightsTest : public WindowTest {
protected:
    // The table's grid on the data page of a window of size, loaded.
    std::unique_ptr<MainWindow> windowShowing(const QString& name, QSize size) const {
        auto window = makeWindow();
        window->resize(size);
        enterDirectory(*window, tablesDir());
        window->selectTable(name);
        auto* pages = window->findChild<QTabWidget*>(QStringLiteral("cxPC"));
        pages->setCurrentWidget(pages->findChild<QWidget*>(QStringLiteral("tb_data")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->dataPage().loading(); }, 120000));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        settle();
        return window;
    }
    static QTableView& grid(MainWindow& window) { return *window.findChild<QTableView*>(QStringLiteral("pdxTV")); }
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // The rows whose top lies in the grid's viewport.
    static std::vector<int> rowsInSight(QTableView& view) {
        std::vector<int> rows;
        for (int row = std::max(view.rowAt(0), 0); row < view.model()->rowCount(); ++row) {
            if (view.rowViewportPosition(row) >= view.viewport()->height()) break;
            rows.push_back(row);
        }
        return rows;
    }
    static int oneLine(QTableView& view) { return view.verticalHeader()->defaultSectionSize(); }
};

// Rows that come into sight, however they come, take the height of their text; rows the
// user has not seen yet keep the grid's own height until they do.
TEST_F(RowHeightsTest, RowsAreMeasuredAsTheyComeIntoSight) {
    // Four lines in every record, one record of many.
    writeFile(tablePath(QStringLiteral("tall.dbf")), dbaseTable(std::vector<std::string>(400, "a\r\nb\r\nc\r\nd")));
    const struct {
        const char* how;
        std::function<void(MainWindow&, QTableView&)> bringRows;
    } cases[] = {
        {"page down",
         [](MainWindow&, QTableView& view) {
             view.setFocus();
             for (int i = 0; i < 5; ++i) QTest::keyClick(&view, Qt::Key_PageDown);
         }},
        {"wheel",
         [](MainWindow&, QTableView& view) {
             const QPointF at = view.viewport()->rect().center();
             for (int i = 0; i < 8; ++i) {
                 QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                                   Qt::NoScrollPhase, false);
                 QCoreApplication::sendEvent(view.viewport(), &wheel);
             }
         }},
        {"scroll bar dragged to the middle",
         [](MainWindow&, QTableView& view) {
             QScrollBar& bar = *view.verticalScrollBar();
             bar.setSliderDown(true);
             bar.setSliderPosition(bar.maximum() / 2);
             bar.setSliderDown(false);
         }},
        {"window made larger", [](MainWindow& window, QTableView&) { window.resize(1100, 900); }},
        {"window made larger after a scroll",
         [](MainWindow& window, QTableView& view) {
             view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
             QCoreApplication::processEvents();
             window.resize(1100, 900);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        auto window = windowShowing(QStringLiteral("tall.dbf"), QSize(600, 420));
        QTableView& view = grid(*window);
        const int lastMeasured = rowsInSight(view).back();
        const int fourLines = view.rowHeight(0);
        ASSERT_GT(fourLines, 2 * oneLine(view));
        ASSERT_EQ(view.rowHeight(lastMeasured + 20), oneLine(view)) << "not in sight yet";

        c.bringRows(*window, view);
        settle();

        const std::vector<int> rows = rowsInSight(view);
        ASSERT_FALSE(rows.empty());
        EXPECT_GT(rows.back(), lastMeasured) << "new rows came into sight";
        for (const int row : rows) EXPECT_EQ(view.rowHeight(row), fourLines) << "row " << row;
    }
}

// A column made narrower wraps its text onto more lines; one made wider gives them back.
// Rows measure the columns out of sight too, so that scrolling sideways does not make them jump.
TEST_F(RowHeightsTest, ColumnWidthsDecideTheLinesOfEveryColumn) {
    std::vector<std::vector<std::string>> records(30, {"ab cd ef", "x"});
    writeFile(tablePath(QStringLiteral("words.dbf")), dbaseColumnsTable({"WORDS", "OTHER"}, records));
    auto window = windowShowing(QStringLiteral("words.dbf"), QSize(600, 420));
    QTableView& view = grid(*window);
    ASSERT_EQ(view.rowHeight(0), oneLine(view));

    view.horizontalHeader()->resizeSection(1, view.fontMetrics().horizontalAdvance(QStringLiteral("ab")) + 8);
    settle();
    EXPECT_GE(view.rowHeight(0), 2 * oneLine(view) - 6);
    const int narrow = view.rowHeight(0);

    // The narrow column out of sight, to the left of a very wide one.
    view.horizontalHeader()->resizeSection(2, 3000);
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    settle();
    EXPECT_EQ(view.rowHeight(0), narrow);

    view.horizontalHeader()->resizeSection(1, 400);
    settle();
    EXPECT_EQ(view.rowHeight(0), oneLine(view));
}

}  // namespace
}  // namespace korvane::test
