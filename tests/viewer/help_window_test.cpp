/*
 * Checks what the help window says and offers with and without an installed manual page, and how
 * that page is found from the program's directory.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "viewer/help_window.h"
#include "viewer/maker_links.h"
#include "viewer_fixture.h"

namespace korvane::test {
namespace {

class HelpWindowTest : public WindowTest {};

// "Help Topics" tells where help is, whether or not the manual page is installed, and closes.
TEST_F(HelpWindowTest, HelpTopicsTellWhereHelpIs) {
    auto window = makeWindow();
    QString shown;
    // Queued before the action is triggered, since the modal window holds trigger() until it
    // closes. The timer fires in that window's own event loop, copies the text and rejects the
    // window. Were another window active, shown would stay empty and the check after trigger()
    // would fail.
    QTimer::singleShot(0, [&] {
        auto* help = qobject_cast<HelpWindow*>(QApplication::activeModalWidget());
        if (help == nullptr) return;
        shown = help->text();
        help->reject();
    });
    window->findChild<QAction*>(QStringLiteral("act_HelpTopic"))->trigger();
    EXPECT_TRUE(shown.contains(QStringLiteral("korvane -c -h"))) << shown.toStdString();
    // A build given no web address names none.
    if (makerWebAddress().isEmpty()) {
        EXPECT_FALSE(shown.contains(QStringLiteral("http"))) << shown.toStdString();
    } else {
        EXPECT_TRUE(shown.contains(makerWebAddress())) << shown.toStdString();
    }

    // A page that is known is named in the text and gets a button to open it; an empty path gets
    // no button, and the text names the packaged page instead.
    const struct {
        QString page;
        bool offersToOpen;
        QString says;
    } cases[] = {
        {QStringLiteral("/opt/k/share/man/man1/korvane.1.gz"), true, QStringLiteral("/opt/k/share/man/man1/korvane.1.gz")},
        {QString(), false, QStringLiteral("packaging/korvane.1")},
    };
    for (const auto& c : cases) {
        HelpWindow help(c.page);
        EXPECT_EQ(help.findChild<QPushButton*>(QStringLiteral("openManual")) != nullptr, c.offersToOpen);
        EXPECT_TRUE(help.text().contains(c.says)) << help.text().toStdString();
    }
}

// The lookup is given the program's directory, here <prefix>/bin, and has to arrive at
// <prefix>/share/man/man1. The result is compared with a cleaned path, so one that still held a
// ".." would not match.
TEST(InstalledManualPage, IsFoundBesideTheProgram) {
    QTemporaryDir prefix;
    ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("share/man/man1")));
    const QString page = prefix.filePath(QStringLiteral("share/man/man1/korvane.1.gz"));
    writeFile(page, QByteArray("\x1f\x8b"));
    EXPECT_EQ(installedManualPage(prefix.filePath(QStringLiteral("bin"))), QDir::cleanPath(page));
}

}  // namespace
}  // namespace korvane::test
