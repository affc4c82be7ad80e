#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

#include "viewer_fixture.h"

namespace korvane::test {
namespace {

class ColumnChooserTest : public WindowTest {};

// The customization window closes by its Close button and by Esc, wherever its focus is,
// and opens again on the next click.
TEST_F(ColumnChooserTest, ClosesByItsButtonAndByEscape) {
    writeFile(tablePath(QStringLiteral("names.dbf")), dbaseTable({"Alpha"}));
    auto window = makeWindow();
    enterDirectory(*window, tablesDir());
    window->selectTable(QStringLiteral("names.dbf"));
    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("cxPC"));
    pages->setCurrentWidget(pages->findChild<QWidget*>(QStringLiteral("tb_data")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->dataPage().loading(); }, 60000));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QAction& open = *window->findChild<QAction*>(QStringLiteral("act_field_chooser"));

    const struct {
        const char* how;
        std::function<void(QDialog&)> close;
    } cases[] = {
        {"Close button",
         [](QDialog& form) {
             QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("closeButton")), Qt::LeftButton);
         }},
        {"Esc in the list", [](QDialog& form) {
             QTest::keyClick(form.findChild<QListWidget*>(QStringLiteral("columnList")), Qt::Key_Escape);
         }},
        {"Esc on the window", [](QDialog& form) { QTest::keyClick(&form, Qt::Key_Escape); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        open.trigger();
        auto* form = window->findChild<QDialog*>(QStringLiteral("columnCustomizationForm"));
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->isVisible());
        auto* close = form->findChild<QPushButton*>(QStringLiteral("closeButton"));
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->text().remove(QLatin1Char('&')), QStringLiteral("Close"));
        c.close(*form);
        EXPECT_FALSE(form->isVisible());
    }
}

}  // namespace
}  // namespace korvane::test
