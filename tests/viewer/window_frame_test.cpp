#include <cstdlib>

#include <QAction>
#include <QDate>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolButton>
#include <QTest>

#include "app/process_context.h"
#include "common/exception.h"
#include "viewer/about_dialog.h"
#include "viewer/data_page.h"
#include "viewer/encoding_dialog.h"
#include "viewer/maker_links.h"
#include "viewer/korvane_application.h"
#include "viewer/window_start.h"
#include "viewer_fixture.h"

namespace korvane::test {
namespace {

class WindowFrameTest : public WindowTest {};

TEST_F(WindowFrameTest, MenusCarryTheirCaptionsAndShortcuts) {
    auto window = makeWindow();
    QStringList menus;
    for (QAction* menu : window->menuBar()->actions()) menus << menu->text();
    EXPECT_EQ(menus, (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&View"),
                                  QStringLiteral("Op&tions"), QStringLiteral("&Help")}));

    const struct {
        const char* action;
        const char* caption;
        QKeySequence shortcut;
    } actions[] = {
        {"act_openFile", "&Open File", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"act_exit", "&Exit", QKeySequence()},
        {"act_General_view", "General", QKeySequence(Qt::ALT | Qt::Key_Left)},
        {"act_Data_view", "Data", QKeySequence(Qt::ALT | Qt::Key_Right)},
        {"act_about", "About", QKeySequence()},
        {"act_OpenDirectory", "&Open... ", QKeySequence()},
        {"actCopyCells", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"actCopyWithHeaders", "Copy with &Headers", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
        {"actFind", "&Find...", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"actFindNext", "Find &Next", QKeySequence(Qt::Key_F3)},
        {"actFindPrevious", "Find &Previous", QKeySequence(Qt::SHIFT | Qt::Key_F3)},
        {"actGoToRecord", "&Go to Record...", QKeySequence(Qt::CTRL | Qt::Key_G)},
    };
    for (const auto& a : actions) {
        auto* action = window->findChild<QAction*>(QLatin1String(a.action));
        ASSERT_NE(action, nullptr) << a.action;
        EXPECT_EQ(action->text(), QLatin1String(a.caption)) << a.action;
        EXPECT_EQ(action->shortcut(), a.shortcut) << a.action;
    }
}

// At the design size every button of the data page shows (rows wrap rather than hide
// buttons), the status items keep their room, the link sits at the right end, and a hint
// does not take the status bar's place.
TEST_F(WindowFrameTest, DesignSizeShowsEveryButtonAndStatusItem) {
    auto window = makeWindow();
    window->resize(532, 468);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->findChild<QAction*>(QStringLiteral("act_Data_view"))->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(window->size(), QSize(532, 468));

    auto* bars = window->findChild<QWidget*>(QStringLiteral("pnl_dataBars"));
    const QList<QToolButton*> buttons = bars->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
    ASSERT_GE(buttons.size(), 15);
    for (const QToolButton* button : buttons) {
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(bars->rect().contains(button->geometry())) << "cut off or outside";
    }
    auto* count = window->findChild<QLabel*>(QStringLiteral("lbl_tableCount"));
    auto* name = window->findChild<QLabel*>(QStringLiteral("lbl_tableName"));
    auto* link = window->findChild<QLabel*>(QStringLiteral("lbl_link"));
    EXPECT_EQ(count->width(), 100);
    EXPECT_GT(name->width(), 150);
    EXPECT_LT(count->x(), name->x());
    if (makerWebAddress().isEmpty()) {
        EXPECT_FALSE(link->isVisible()) << "a build without the project's address links to nothing";
    } else {
        EXPECT_GT(link->x(), name->x() + name->width() - 1);
    }

    QStatusTipEvent hint(QStringLiteral("Display the grid with the variable height for each row"));
    QCoreApplication::sendEvent(bars, &hint);
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
    EXPECT_TRUE(name->isVisible());
}

TEST_F(WindowFrameTest, PageActionsSwitchBetweenGeneralAndData) {
    auto window = makeWindow();
    auto* general = window->findChild<QAction*>(QStringLiteral("act_General_view"));
    auto* data = window->findChild<QAction*>(QStringLiteral("act_Data_view"));
    EXPECT_EQ(currentPage(*window), QStringLiteral("tb_general"));
    data->trigger();
    EXPECT_EQ(currentPage(*window), QStringLiteral("tb_data"));
    general->trigger();
    EXPECT_EQ(currentPage(*window), QStringLiteral("tb_general"));
    EXPECT_EQ(currentDetailPage(*window), QStringLiteral("tb_mdb"));
}

TEST_F(WindowFrameTest, DetailAreaFollowsTheWindowWidth) {
    auto window = makeWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(window->minimumSize(), QSize(530, 300));
    auto* details = window->findChild<QStackedWidget*>(QStringLiteral("cxPC_Details"));

    const struct {
        int width;
        int detail;
    } cases[] = {{1000, 450}, {600, 334}, {530, 264}};
    for (const auto& c : cases) {
        window->resize(c.width, 500);
        QTest::qWait(1);
        EXPECT_EQ(window->width(), c.width);
        EXPECT_EQ(details->width(), c.detail) << "window width " << c.width;
    }
}

TEST_F(WindowFrameTest, AboutBoxShowsTitleVersionAndYear) {
    AboutDialog about(QStringLiteral("1.2.3.4"));
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Korvane"));
    EXPECT_EQ(about.titleText(), QStringLiteral("About Korvane 1.2.3.4"));
    EXPECT_TRUE(about.rightsText().endsWith(QDate::currentDate().toString(QStringLiteral("yyyy"))));
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("lbl_version"))->text(), QStringLiteral("1.2.3.4"));
}

// An object whose event handler fails, as a faulty slot would.
class FailingObject : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw korvane::Exception("event handler failed", "EFailing");
        return QObject::event(e);
    }
};

TEST_F(WindowFrameTest, ExceptionEscapingAnEventHandlerIsLogged) {
    FailingObject failing;
    failing.setObjectName(QStringLiteral("failing"));
    QEvent event(QEvent::User);

    EXPECT_FALSE(QApplication::sendEvent(&failing, &event));

    const QString log = QString::fromUtf8(readFile(QString::fromStdString(processContext().exceptionLog)));
    EXPECT_TRUE(log.contains(QStringLiteral("\tQObject\t(failing) event handler failed\r\n"))) << log.toStdString();
}

// The log names the window's classes as it always has, whatever they are called in the code.
TEST_F(WindowFrameTest, ExceptionsOfTheWindowsOwnClassesKeepTheirLoggedNames) {
    auto window = makeWindow();
    EncodingDialog dialog(window.get(), CodecErrorAction::Replace, CodecErrorAction::Replace, '?', '?');
    AboutDialog about(QStringLiteral("1.0"));
    const struct {
        QObject* sender;
        const char* logged;
    } cases[] = {
        {window.get(), "\tT_frmPDX\t(_frmPDX) handler failed\r\n"},
        {&window->dataPage(), "\tQWidget\t(tb_data) handler failed\r\n"},
        {&dialog, "\tT_frmCharacterEncoding\t(_frmCharacterEncoding) handler failed\r\n"},
        {&about, "\tT_frmAbout\t(frmAbout) handler failed\r\n"},
    };
    auto& app = *static_cast<KorvaneApplication*>(QCoreApplication::instance());
    for (const auto& c : cases) {
        app.reportException(std::make_exception_ptr(korvane::Exception("handler failed", "EFailing")), c.sender);
        const QString log = QString::fromUtf8(readFile(QString::fromStdString(processContext().exceptionLog)));
        EXPECT_TRUE(log.contains(QLatin1String(c.logged))) << c.logged << "\n" << log.toStdString();
    }
}

TEST(WindowStart, WithoutADisplayReturnsTwoAndSaysWhy) {
    const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    QByteArray saved[3];
    for (int i = 0; i < 3; ++i) {
        saved[i] = qgetenv(names[i]);
        qunsetenv(names[i]);
    }
    char program[] = "korvane";
    char* argv[] = {program, nullptr};
    ::testing::internal::CaptureStderr();
    const int exitCode = runWindow(1, argv);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    for (int i = 0; i < 3; ++i) {
        if (!saved[i].isNull()) qputenv(names[i], saved[i]);
    }
    EXPECT_EQ(exitCode, 2);
    EXPECT_NE(printed.find("no display"), std::string::npos) << printed;
}

}  // namespace
}  // namespace korvane::test
