#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPageLayout>
#include <QPrinter>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "viewer/grid_report.h"
#include "viewer/grid_view_options.h"
#include "viewer/memory_table_model.h"
#include "viewer/row_arrangement.h"
#include "viewer/table_view_export.h"
#include "viewer/report_preview.h"

#include "dialog_stub.h"
#include "viewer_fixture.h"

namespace korvane::test {
namespace {

class ViewOptionsTest : public WindowTest {
protected:
    static QAction& action(MainWindow& window, const char* name) {
        auto* found = window.findChild<QAction*>(QLatin1String(name));
        if (found == nullptr) throw std::logic_error(name);
        return *found;
    }
    static QTableView& grid(MainWindow& window) { return *window.findChild<QTableView*>(QStringLiteral("pdxTV")); }
    static QString styleButton(MainWindow& window) {
        return window.findChild<QToolButton*>(QStringLiteral("btn_Style"))->text();
    }
    static QString markedGridStyle(MainWindow& window) {
        for (QAction* entry : window.findChild<QMenu*>(QStringLiteral("mi_GridStyle"))->actions()) {
            if (entry->isChecked()) return entry->text();
        }
        return {};
    }
    static int pdfPages(const QByteArray& pdf) { return static_cast<int>(pdf.count("/Type /Page\n") + pdf.count("/Type /Page ") + pdf.count("/Type /Page/")); }
};

TEST_F(ViewOptionsTest, OptionActionsFlipTheViewAndFollowItsState) {
    writeFile(tablePath(QStringLiteral("names.dbf")), dbaseTable({"Alpha", "Beta", "Gamma"}));
    auto window = windowWithGrid(QStringLiteral("names.dbf"));
    QTableView& view = grid(*window);
    window->show();

    struct Option {
        const char* action;
        bool initially;
        std::function<bool()> shown;
    };
    const std::vector<Option> options = {
        {"actHeader", true, [&] { return !view.horizontalHeader()->isHidden(); }},
        {"actIndicator", true, [&] { return !view.verticalHeader()->isHidden() && view.isCornerButtonEnabled(); }},
        {"actFooter", false, [&] { return !window->findChild<QLabel*>(QStringLiteral("footer"))->isHidden(); }},
        {"actGroupBox", false, [&] { return !window->findChild<QWidget*>(QStringLiteral("groupByBox"))->isHidden(); }},
        {"actAutoheight", true, [&] { return view.wordWrap(); }},
        {"actAutowidth", false, [&] { return view.horizontalHeader()->sectionResizeMode(1) == QHeaderView::Stretch; }},
    };
    for (const Option& option : options) {
        SCOPED_TRACE(option.action);
        QAction& toggle = action(*window, option.action);
        EXPECT_EQ(toggle.isChecked(), option.initially);
        EXPECT_EQ(option.shown(), option.initially);
        toggle.trigger();
        EXPECT_EQ(toggle.isChecked(), !option.initially);
        EXPECT_EQ(option.shown(), !option.initially);
        toggle.trigger();
        EXPECT_EQ(option.shown(), option.initially);
    }
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("footer"))->text(), QStringLiteral("3"));
    // A table without memo fields has nothing to preview.
    EXPECT_FALSE(action(*window, "actPreview").isEnabled());
}

TEST_F(ViewOptionsTest, StyleStartsBlueAndTheChoiceSurvivesARestart) {
    writeSettings(QStringLiteral("[Style]\r\nactive=Purple\r\n"));
    {
        auto window = makeWindow();
        EXPECT_EQ(styleButton(*window), QStringLiteral("Blue"));
        EXPECT_EQ(markedGridStyle(*window), QStringLiteral("Blue"));
        QStringList captions;
        for (QAction* entry : window->findChild<QMenu*>(QStringLiteral("PopupMenuStyle"))->actions()) {
            captions.push_back(entry->text());
        }
        EXPECT_EQ(captions, (QStringList{QStringLiteral("Blue"), QStringLiteral("Maple"), QStringLiteral("Brown"),
                                         QStringLiteral("Yellow"), QStringLiteral("Yellow/Maple"), QStringLiteral("Red"),
                                         QStringLiteral("Green")}));
        window->findChild<QMenu*>(QStringLiteral("PopupMenuStyle"))->actions().at(4)->trigger();
        EXPECT_EQ(styleButton(*window), QStringLiteral("Yellow/Maple"));
        EXPECT_TRUE(grid(*window).styleSheet().contains(QStringLiteral("#a48731")));
        window->close();
    }
    EXPECT_TRUE(readSettings().contains(QStringLiteral("active=Yellow/Maple")));
    auto restarted = makeWindow();
    EXPECT_EQ(styleButton(*restarted), QStringLiteral("Yellow/Maple"));
    EXPECT_EQ(markedGridStyle(*restarted), QStringLiteral("Yellow/Maple"));
}

TEST_F(ViewOptionsTest, LookAndFeelKindsReleaseNativeAndAreKept) {
    {
        auto window = makeWindow();
        EXPECT_EQ(window->lookAndFeel().kind, LookAndFeelKind::UltraFlat);
        EXPECT_FALSE(window->lookAndFeel().nativeStyle);
        QAction& native = action(*window, "mi_NativeKind");
        native.trigger();
        EXPECT_TRUE(window->lookAndFeel().nativeStyle);
        QMenu* kinds = window->findChild<QMenu*>(QStringLiteral("mi_Kind"));
        kinds->actions().at(3)->trigger();  // "Office"
        EXPECT_EQ(window->lookAndFeel().kind, LookAndFeelKind::Office11);
        EXPECT_FALSE(native.isChecked());
        EXPECT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));
        native.trigger();
        window->close();
    }
    const QString settings = readSettings();
    EXPECT_TRUE(settings.contains(QStringLiteral("Kind=lfOffice11")));
    EXPECT_TRUE(settings.contains(QStringLiteral("NativeStyle=-1")));
    auto restarted = makeWindow();
    EXPECT_TRUE(action(*restarted, "mi_NativeKind").isChecked());
    EXPECT_EQ(restarted->lookAndFeel().kind, LookAndFeelKind::Office11);
}

TEST_F(ViewOptionsTest, StoredLookAndFeelTextsAreRead) {
    struct Case {
        const char* kind;
        const char* native;
        LookAndFeelKind expectedKind;
        bool expectedNative;
    };
    const Case cases[] = {
        {"lfFlat", "True", LookAndFeelKind::Flat, true},
        {"lfStandard", "7", LookAndFeelKind::Standard, true},
        {"bogus", "yes", LookAndFeelKind::UltraFlat, false},
        {"lfOffice11", "0", LookAndFeelKind::Office11, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        writeSettings(QStringLiteral("[Look And Feel Controller]\r\nKind=%1\r\nNativeStyle=%2\r\n")
                          .arg(QLatin1String(c.kind), QLatin1String(c.native)));
        auto window = makeWindow();
        EXPECT_EQ(window->lookAndFeel().kind, c.expectedKind);
        EXPECT_EQ(window->lookAndFeel().nativeStyle, c.expectedNative);
    }
}

TEST_F(ViewOptionsTest, GridFontComesFromTheFontDialog) {
    auto window = makeWindow();
    DialogStub dialogs;
    QFont chosen(QStringLiteral("Serif"));
    chosen.setPointSize(14);
    dialogs.fontAnswer = chosen;
    const QFont before = grid(*window).font();
    EXPECT_EQ(before.pixelSize(), 11);
    action(*window, "act_grid_font").trigger();
    ASSERT_TRUE(dialogs.fontAsked.has_value());
    EXPECT_EQ(*dialogs.fontAsked, before);
    EXPECT_EQ(grid(*window).font().pointSize(), 14);

    dialogs.fontAnswer.reset();  // cancelled
    action(*window, "act_grid_font").trigger();
    EXPECT_EQ(grid(*window).font().pointSize(), 14);
}

TEST_F(ViewOptionsTest, PrintingRendersTheGridOntoLetterPagesWithHalfInchMargins) {
    std::vector<std::string> names;
    for (int i = 0; i < 150; ++i) names.push_back("Row" + std::to_string(i));
    writeFile(tablePath(QStringLiteral("long.dbf")), dbaseTable(names));
    auto window = windowWithGrid(QStringLiteral("long.dbf"));
    const QString pdf = tablePath(QStringLiteral("report.pdf"));

    DialogStub dialogs;
    QPageLayout layout;
    windowDialogs().print = [&](QWidget*, QPrinter& printer) {
        layout = printer.pageLayout();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    action(*window, "act_Print").trigger();
    EXPECT_EQ(window->dataPage().reportTitle(), window->windowTitle());
    EXPECT_EQ(layout.pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(layout.margins(QPageLayout::Inch), QMarginsF(0.5, 0.5, 0.5, 0.5));
    const QByteArray printed = readFile(pdf);
    ASSERT_TRUE(printed.startsWith("%PDF"));
    EXPECT_GE(pdfPages(printed), 2);  // 150 rows do not fit one page

    QFile::remove(pdf);
    int previewPages = 0;
    windowDialogs().preview = [&](QWidget*, QPrinter& printer, const PagedReport& report) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        previewPages = report.pageCount;
        EXPECT_EQ(printPages(printer, report), report.pageCount);
        return false;
    };
    action(*window, "act_print_preview").trigger();
    EXPECT_EQ(window->dataPage().reportTitle(),
              window->windowTitle() + QLatin1Char('\n') + tablePath(QStringLiteral("long.dbf")));
    EXPECT_TRUE(readFile(pdf).startsWith("%PDF"));
    EXPECT_EQ(pdfPages(readFile(pdf)), previewPages);

    // A cancelled print dialog prints nothing.
    QFile::remove(pdf);
    windowDialogs().print = [](QWidget*, QPrinter&) { return false; };
    action(*window, "act_Print").trigger();
    EXPECT_FALSE(QFile::exists(pdf));
}

// The chooser left open follows the table: it lists the new table's columns, and its entries
// hide the columns they name.
TEST_F(ViewOptionsTest, ColumnChooserFollowsTheTable) {
    writeFile(tablePath(QStringLiteral("names.dbf")), dbaseTable({"Alpha"}));
    writeNumberedTable(tablePath(QStringLiteral("numbers.dbf")), 3);
    auto window = windowWithGrid(QStringLiteral("names.dbf"));
    action(*window, "act_field_chooser").trigger();
    auto* list = window->findChild<QListWidget*>(QStringLiteral("columnList"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);

    window->selectTable(QStringLiteral("numbers.dbf"));
    window->dataPage().openTable();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->dataPage().loading(); }, 60000));
    QCoreApplication::processEvents();

    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("ID"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("NAME"));
    list->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(grid(*window).isColumnHidden(2));
    EXPECT_FALSE(grid(*window).isColumnHidden(1));
}

// The filter keeps the records one of whose shown cells holds its text; rows keep their
// records' numbers, and what is selected among them is what an export writes.
TEST_F(ViewOptionsTest, FilterKeepsMatchingRecordsAndExportsFollowThem) {
    writeFile(tablePath(QStringLiteral("names.dbf")), dbaseTable({"Alpha", "Beta", "Gamma", "Delta"}));
    writeFile(tablePath(QStringLiteral("more.dbf")), dbaseTable({"Theta", "Omega", "Zeta"}));
    auto window = windowWithGrid(QStringLiteral("names.dbf"));
    QTableView& view = grid(*window);
    const int width = view.columnWidth(1);
    action(*window, "actFilter").trigger();
    filterBy(*window, QStringLiteral("TA"));

    QAbstractItemModel& rows = *view.model();
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.index(0, 1).data().toString(), QStringLiteral("Beta"));
    EXPECT_EQ(rows.index(1, 1).data().toString(), QStringLiteral("Delta"));
    EXPECT_EQ(rows.headerData(1, Qt::Vertical).toInt(), 4);
    EXPECT_GE(view.columnWidth(1), width);  // grown, if at all, for the mark beside its caption
    EXPECT_TRUE(view.isColumnHidden(0));

    view.selectionModel()->select(rows.index(1, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const GridView selected = gridViewOf(view, window->dataPage().memoryTable(), GridLook::standard(hostAnsiCodePage()));
    EXPECT_EQ(selected.selectedRecords, std::vector<std::size_t>{3});

    // The next table shows through the same filter text.
    window->selectTable(QStringLiteral("more.dbf"));
    window->dataPage().openTable();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->dataPage().loading(); }, 60000));
    QCoreApplication::processEvents();
    const RowArrangement& arrangement = window->dataPage().findChild<GridViewOptions*>()->arrangement();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !arrangement.filtering(); }, 60000));
    QCoreApplication::processEvents();
    ASSERT_EQ(view.model()->rowCount(), 2);
    EXPECT_EQ(view.model()->index(1, 1).data().toString(), QStringLiteral("Zeta"));

    action(*window, "actFilter").trigger();  // off: the filter text goes, every record comes back
    EXPECT_EQ(view.model()->rowCount(), 3);
}

// While the filter is on, a header click drops down its column's values with their counts;
// a value ticked keeps the records holding it, a custom text those whose cell holds it,
// together with the text line.
TEST_F(ViewOptionsTest, ColumnFilterDropDownOffersValuesAndACustomText) {
    writeFile(tablePath(QStringLiteral("names.dbf")), dbaseTable({"Alpha", "Beta", "Gamma", "Delta", "Beta"}));
    auto window = windowWithGrid(QStringLiteral("names.dbf"));
    window->show();
    QTableView& view = grid(*window);
    QAbstractItemModel& rows = *view.model();
    const auto& model = static_cast<const MemoryTableModel&>(rows);
    EXPECT_EQ(model.columnValues(1, 30), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"),
                                                      QStringLiteral("Gamma"), QStringLiteral("Delta")}));
    EXPECT_EQ(model.columnValues(1, 2).size(), 2);

    action(*window, "actFilter").trigger();
    QTest::mouseClick(view.horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(view.horizontalHeader()->sectionViewportPosition(1) + 5, 5));
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000));
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_EQ(popup->objectName(), QStringLiteral("columnFilterPopup"));
    QStringList offered;
    auto* values = popup->findChild<QListWidget*>(QStringLiteral("filterValues"));
    for (int row = 0; row < values->count(); ++row) {
        offered << values->item(row)->text();
        if (values->item(row)->text().startsWith(QStringLiteral("Beta"))) values->item(row)->setCheckState(Qt::Checked);
    }
    popup->findChild<QPushButton*>(QStringLiteral("filterOk"))->click();
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Alpha    (1)"), QStringLiteral("Beta    (2)"),
                                    QStringLiteral("Delta    (1)"), QStringLiteral("Gamma    (1)")}));
    EXPECT_EQ(rows.headerData(1, Qt::Vertical).toInt(), 5);

    GridViewOptions* options = window->dataPage().findChild<GridViewOptions*>();
    ASSERT_NE(options, nullptr);
    options->setColumnFilter(1, QStringLiteral("ta"), false);  // a custom text: Beta, Delta, Beta
    EXPECT_EQ(rows.rowCount(), 3);
    filterBy(*window, QStringLiteral("del"));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.index(0, 1).data().toString(), QStringLiteral("Delta"));

    action(*window, "actFilter").trigger();  // off: every filter goes
    EXPECT_EQ(rows.rowCount(), 5);
}

// A report is counted before it prints: past a hundred pages the user is asked, and a "No"
// prints nothing.
TEST_F(ViewOptionsTest, LongReportsAreCountedBeforeTheyPrint) {
    writeNumberedTable(tablePath(QStringLiteral("long.dbf")), 8000);
    auto window = windowWithGrid(QStringLiteral("long.dbf"));
    const QString pdf = tablePath(QStringLiteral("report.pdf"));
    DialogStub dialogs;
    windowDialogs().print = [&](QWidget*, QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    QString asked;
    QTimer watcher;
    watcher.setInterval(5);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        asked = box->text();
        box->button(QMessageBox::No)->click();
    });
    watcher.start();
    action(*window, "act_Print").trigger();
    watcher.stop();

    EXPECT_TRUE(asked.startsWith(QStringLiteral("The report has "))) << asked.toStdString();
    EXPECT_TRUE(asked.endsWith(QStringLiteral(" pages. Print them all?"))) << asked.toStdString();
    EXPECT_FALSE(QFile::exists(pdf) && readFile(pdf).size() > 0);

    action(*window, "act_print_preview").trigger();
    EXPECT_EQ(dialogs.previews, 1);
    EXPECT_GT(dialogs.previewPages, 100);  // the preview shows its pages without asking
}

// The preview draws the page it shows, and only that one.
TEST(ReportPreviewTest, DrawsOnlyThePageShown) {
    QPrinter printer(QPrinter::HighResolution);
    setUpReportPrinter(printer);
    std::vector<int> drawn;
    const PagedReport report{3, [&](QPainter& painter, const ReportPaper& paper, int page) {
                                 drawn.push_back(page);
                                 painter.fillRect(paper.page, Qt::black);
                             }};
    ReportPreview preview(printer, report);
    EXPECT_EQ(drawn, std::vector<int>{0});
    EXPECT_EQ(preview.findChild<QLabel*>(QStringLiteral("previewPageCount"))->text(), QStringLiteral(" of 3 "));
    preview.showPage(2);
    preview.showPage(7);  // past the end: the last
    EXPECT_EQ(drawn, (std::vector<int>{0, 2, 2}));
    EXPECT_EQ(preview.currentPage(), 2);
    const QImage& page = preview.pageImage();
    EXPECT_EQ(page.pixelColor(page.width() / 2, page.height() / 2), QColor(Qt::black));
    EXPECT_EQ(page.pixelColor(2, 2), QColor(Qt::white));  // the margin
}

}  // namespace
}  // namespace korvane::test
