/*
 * Drives real viewer windows through settings saved by one window and read by the next, and checks
 * the first-window size calculation on its own with a table of screens. A restart is played by
 * building a window in an inner scope, changing and closing it, then building another after the
 * first is destroyed; the settings are the link between the two. Expected geometry is read back
 * from the live window and not taken from the requested numbers, since the window system or a
 * splitter may adjust them.
 */
#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "viewer/window_state.h"
#include "viewer_fixture.h"

namespace korvane::test {
namespace {

class WindowStateTest : public WindowTest {
protected:
    // Finds the button through its default action's object name, so tests click the widget a user
    // would click. An unknown name throws, which fails the test with that name instead of
    // dereferencing null.
    static QToolButton& buttonOf(MainWindow& window, const char* actionName) {
        for (QToolButton* button : window.findChildren<QToolButton*>()) {
            if (button->defaultAction() != nullptr && button->defaultAction()->objectName() == QLatin1String(actionName)) {
                return *button;
            }
        }
        throw std::logic_error(actionName);
    }
    static bool checked(MainWindow& window, const char* actionName) {
        return window.findChild<QAction*>(QLatin1String(actionName))->isChecked();
    }
    static QSplitter& tablePanel(MainWindow& window) { return *window.findChild<QSplitter*>(QStringLiteral("pnl_tables")); }
    static void showData(MainWindow& window) {
        auto* pages = window.findChild<QTabWidget*>(QStringLiteral("cxPC"));
        pages->setCurrentWidget(pages->findChild<QWidget*>(QStringLiteral("tb_data")));
    }
    // Waits up to 120 seconds while events keep running, then drains the queue once more so that
    // work posted at the end of loading is done. It returns void because ASSERT_TRUE needs that.
    static void waitForLoad(MainWindow& window) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.dataPage().loading(); }, 120000));
        QCoreApplication::processEvents();
    }
};

// The place, size, panel split, switches, page and table the window was closed with are the
// ones it opens with next time.
TEST_F(WindowStateTest, RestartedWindowComesBackAsItWasLeft) {
    writeFile(tablePath(QStringLiteral("a.dbf")), dbaseTable({"First"}));
    writeFile(tablePath(QStringLiteral("b.dbf")), dbaseTable({"Second", "Third"}));
    // Each switch is clicked exactly once below, so after the restart it must hold the opposite of
    // its starting state.
    const char* flipped[] = {"actHeader", "actGroupBox", "actFooter", "actIndicator",
                             "actAutoheight", "actAutowidth", "actFilter"};
    QRect geometry;
    QList<int> split;
    {
        auto window = makeWindow();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        enterDirectory(*window, tablesDir());
        window->selectTable(QStringLiteral("b.dbf"));
        showData(*window);
        waitForLoad(*window);
        for (const char* name : flipped) QTest::mouseClick(&buttonOf(*window, name), Qt::LeftButton);
        window->setGeometry(QRect(40, 30, 700, 520));
        // The split is set and measured with this page in front, and the comparison after the
        // restart switches to it again for the same reason.
        window->findChild<QAction*>(QStringLiteral("act_General_view"))->trigger();
        QCoreApplication::processEvents();
        QSplitter& panel = tablePanel(*window);
        panel.setSizes({panel.height() / 4, panel.height() * 3 / 4});
        QCoreApplication::processEvents();
        geometry = window->geometry();
        // Read back because QSplitter fits requested sizes to the space it has: a height of 400
        // asks for 100 and 300, but the handle takes some of that.
        split = panel.sizes();
        // Leaves the data page in front, so the page expected after the restart is tb_data.
        window->findChild<QAction*>(QStringLiteral("act_Data_view"))->trigger();
        window->close();
    }
    auto window = makeWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // No table is selected in this second window; the load has to start from the restored
    // selection.
    waitForLoad(*window);
    EXPECT_EQ(window->geometry().size(), geometry.size());
    EXPECT_EQ(window->geometry().topLeft(), geometry.topLeft());
    for (const char* name : flipped) {
        // Header, indicator and auto height start on; the others off.
        const bool onAtFirst = QByteArray(name) == "actHeader" || QByteArray(name) == "actIndicator" ||
                               QByteArray(name) == "actAutoheight";
        EXPECT_EQ(checked(*window, name), !onAtFirst) << name;
    }
    EXPECT_EQ(currentPage(*window), QStringLiteral("tb_data"));
    EXPECT_EQ(selectedTable(*window), QStringLiteral("b.dbf"));
    EXPECT_EQ(window->dataPage().loadedTablePath(), tablePath(QStringLiteral("b.dbf")));
    window->findChild<QAction*>(QStringLiteral("act_General_view"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(tablePanel(*window).sizes(), split);
}

// Files of older versions have none of the keys, and a hand-edited one may hold nonsense:
// either gives the first window. A place on no screen puts the window back on one.
TEST_F(WindowStateTest, MissingOrUnreadableValuesGiveTheFirstWindow) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* settings;
        // True where the placement itself is unusable and the default size must appear. False rows
        // have a valid 600 by 400, which must survive a bad splitter, page, switch or position.
        bool firstWindow;
    } cases[] = {
        {"", true},
        {"[Window]\nLeft=abc\nTop=10\nWidth=600\nHeight=400\n", true},
        {"[Window]\nLeft=10\nTop=10\nWidth=0\nHeight=400\n", true},
        {"[Window]\nLeft=10\nTop=20\nWidth=600\nHeight=400\nSplitter=x,y\nPage=Elsewhere\n[Grid View]\nFooter=maybe\n", false},
        {"[Window]\nLeft=-30000\nTop=-30000\nWidth=600\nHeight=400\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        writeSettings(QString::fromLatin1(c.settings));
        auto window = makeWindow();
        const QRect placed = window->geometry();
        if (c.firstWindow) {
            // The bar width is recovered from the window, as 28 is the margin added to it: a width
            // of 1108 gives 1080. Because boundedTo takes the smaller of each dimension, equality
            // means the window is no larger than the calculated size; the next two checks set the
            // lower limits.
            EXPECT_EQ(placed.size(), firstWindowSize(available, placed.width() - 28).boundedTo(placed.size()));
            EXPECT_GE(placed.width(), 532);
            EXPECT_GE(placed.height(), 468);
        } else {
            EXPECT_EQ(placed.size(), QSize(600, 400));
        }
        EXPECT_TRUE(available.contains(placed.center())) << "on the screen";
        EXPECT_EQ(currentPage(*window), QStringLiteral("tb_general"));
        EXPECT_FALSE(checked(*window, "actFooter"));
    }
}

// A first window shows the data page's buttons on one row where the screen is wide enough,
// and a grid of some twenty rows, never less than the design size nor more than the screen.
TEST(FirstWindowSize, FitsTheButtonsOnOneRowAndTheScreen) {
    // In the first row 1080 + 28 gives 1108, which fits. On the 1024 screen the width stops at
    // 1004, 20 less than the screen, and bars of 400 would give 428, so 532 applies. Heights of
    // 728 and 560 give 618 and 476, 85 percent rounded down; 1040 stops at 720 and 480 is raised
    // to 468.
    const struct {
        QRect available;
        int bars;
        QSize size;
    } cases[] = {
        {QRect(0, 0, 1366, 728), 1080, QSize(1108, 618)},
        {QRect(0, 0, 1366, 768), 1080, QSize(1108, 652)},
        {QRect(0, 0, 1920, 1040), 1080, QSize(1108, 720)},
        {QRect(0, 0, 1024, 728), 1080, QSize(1004, 618)},
        {QRect(0, 0, 800, 560), 400, QSize(532, 476)},
        {QRect(0, 0, 640, 480), 1080, QSize(620, 468)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(firstWindowSize(c.available, c.bars), c.size) << c.available.width() << "x" << c.available.height();
    }
}

}  // namespace
}  // namespace korvane::test

namespace korvane::test {
namespace {

// A window closed filling the screen opens filling it; the size it had before is kept for
// when it no longer does.
TEST_F(WindowStateTest, MaximizedWindowComesBackMaximizedWithItsNormalSize) {
    QRect normal;
    {
        auto window = makeWindow();
        window->setGeometry(QRect(60, 50, 640, 480));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Taken before maximizing, as geometry() would afterwards report the maximized size.
        normal = window->geometry();
        window->showMaximized();
        // The window system may apply the state later, so closing at once could save a window that
        // is not yet maximized.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMaximized(); }, 5000));
        window->close();
    }
    const QString saved = readSettings();
    // The flag is stored as -1 for true, and the width and height beside it must be the normal
    // ones, not those of the full screen.
    EXPECT_TRUE(saved.contains(QStringLiteral("Maximized=-1"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("Width=%1").arg(normal.width()))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("Height=%1").arg(normal.height()))) << saved.toStdString();
    auto window = makeWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(window->isMaximized());
}

}  // namespace
}  // namespace korvane::test
