// A column's filter list and its conditions: values sorted by their kind and counted within
// the other filters, a search that narrows the list, and comparisons of numbers and dates.
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "common/date_time.h"
#include "common/system_formats.h"
#include "loading/memory_table.h"
#include "support/dbf_builder.h"
#include "viewer/column_value_list.h"
#include "viewer/row_layout.h"
#include "viewer/value_condition.h"
#include "viewer_fixture.h"

namespace korvane::test {
namespace {

// The grid's formats as the C locale gives them: dates yyyy-mm-dd, a point for decimals.
class PlainFormats {
public:
    PlainFormats() : before_(SystemFormats::current()) { SystemFormats::setCurrent(SystemFormats{}); }
    ~PlainFormats() { SystemFormats::setCurrent(before_); }
    PlainFormats(const PlainFormats&) = delete;
    PlainFormats& operator=(const PlainFormats&) = delete;

private:
    SystemFormats before_;
};

// Six records of QTY (integer), PRICE (float), DAY (date), STAMP (date-time) and NAME;
// record 4 holds no value anywhere.
const MemoryTable& valuesTable() {
    static MemoryTable table;
    if (table.active()) return table;
    table.addField("QTY", FieldType::Integer, 0);
    table.addField("PRICE", FieldType::Float, 0);
    table.addField("DAY", FieldType::Date, 0);
    table.addField("STAMP", FieldType::DateTime, 0);
    table.addField("NAME", FieldType::String, 10);
    table.open();
    struct Row {
        int qty;
        double price;
        int year, month, day, hour;
        const char* name;
    };
    const Row rows[] = {
        {10, 2.5, 2024, 1, 31, 9, "beta"},  {2, 100.25, 1999, 12, 31, 23, "Alpha"}, {100, -1, 2024, 2, 1, 0, "alpha"},
        {9, 9.75, 2024, 1, 31, 18, "Gamma"}, {0, 0, 0, 0, 0, 0, nullptr},            {9, 2.5, 2023, 6, 15, 12, "delta"},
    };
    for (const Row& row : rows) {
        table.append();
        if (row.name != nullptr) {
            table.setInteger(1, row.qty);
            table.setFloat(2, row.price);
            table.setDateTime(3, encodeDate(row.year, row.month, row.day));
            table.setDateTime(4, encodeDate(row.year, row.month, row.day) + encodeTime(row.hour, 0, 0, 0));
            table.setText(5, row.name);
        }
        table.markModified();
        table.post();
    }
    return table;
}

std::vector<std::uint32_t> kept(int column, ValueTest test, const char* first, const char* second = "") {
    std::vector<std::uint32_t> records(valuesTable().recordCount());
    for (std::uint32_t record = 0; record < records.size(); ++record) records[record] = record;
    BuildProgress progress;
    const ValueCondition condition{test, QString::fromLatin1(first), QString::fromLatin1(second)};
    EXPECT_TRUE(ValueMatcher(valuesTable(), column, condition).keepMatching(records, progress));
    return records;
}

TEST(ValueMatcherTest, NumbersAndDatesCompareByValue) {
    const PlainFormats plain;
    ASSERT_EQ(valuesTable().recordCount(), 6u);
    struct Case {
        const char* name;
        int column;
        ValueTest test;
        const char* first;
        const char* second;
        std::vector<std::uint32_t> records;
    };
    const std::vector<Case> cases = {
        {"= integer", 1, ValueTest::Equal, "9", "", {3, 5}},
        {"≠ keeps the blank", 1, ValueTest::NotEqual, "9", "", {0, 1, 2, 4}},
        {"< as numbers, not texts", 1, ValueTest::Less, "10", "", {1, 3, 5}},
        {"≤", 1, ValueTest::LessOrEqual, "10", "", {0, 1, 3, 5}},
        {">", 1, ValueTest::Greater, "9", "", {0, 2}},
        {"≥", 1, ValueTest::GreaterOrEqual, "9", "", {0, 2, 3, 5}},
        {"between, bounds in", 1, ValueTest::Between, "2", "10", {0, 1, 3, 5}},
        {"between, bounds swapped", 1, ValueTest::Between, "10", "2", {0, 1, 3, 5}},
        {"float with a point", 2, ValueTest::Equal, "2.5", "", {0, 5}},
        {"negative float", 2, ValueTest::Less, "0", "", {2}},
        {"blank number", 2, ValueTest::Blank, "", "", {4}},
        {"not blank number", 2, ValueTest::NotBlank, "", "", {0, 1, 2, 3, 5}},
        {"= date", 3, ValueTest::Equal, "2024-01-31", "", {0, 3}},
        {"> date", 3, ValueTest::Greater, "2024-01-31", "", {2}},
        {"between dates", 3, ValueTest::Between, "2023-01-01", "2024-01-31", {0, 3, 5}},
        {"blank date", 3, ValueTest::Blank, "", "", {4}},
        {"a day of time stamps", 4, ValueTest::Equal, "2024-01-31", "", {0, 3}},
        {"time stamps up to a day", 4, ValueTest::LessOrEqual, "2024-01-31", "", {0, 1, 3, 5}},
        {"time stamps after a time", 4, ValueTest::Greater, "2024-01-31 12:00", "", {2, 3}},
        {"blank text", 5, ValueTest::Blank, "", "", {4}},
        {"not blank text", 5, ValueTest::NotBlank, "", "", {0, 1, 2, 3, 5}},
        {"unreadable number keeps nothing", 1, ValueTest::Equal, "ten", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kept(c.column, c.test, c.first, c.second), c.records);
    }
}

TEST(ValueMatcherTest, OperandsReadOrSayWhy) {
    const PlainFormats plain;
    struct Case {
        ColumnKind kind;
        ValueTest test;
        const char* first;
        const char* second;
        bool readable;
        const char* problem;
    };
    const Case cases[] = {
        {ColumnKind::Number, ValueTest::Equal, " 12.5 ", "", true, ""},
        {ColumnKind::Number, ValueTest::Equal, "1e3", "", true, ""},
        {ColumnKind::Number, ValueTest::Less, "12,5", "", false, "\"12,5\" is not a number."},
        {ColumnKind::Number, ValueTest::Between, "1", "", false, "Type a value to compare with."},
        {ColumnKind::Date, ValueTest::Greater, "2024-02-30", "", false,
         "\"2024-02-30\" is not a date as the grid shows them."},
        {ColumnKind::Date, ValueTest::Between, "2024-01-01", "2024-12-31 18:30", true, ""},
        {ColumnKind::Date, ValueTest::Blank, "", "", true, ""},
    };
    for (const Case& c : cases) {
        QString problem;
        const ValueCondition condition{c.test, QString::fromLatin1(c.first), QString::fromLatin1(c.second)};
        EXPECT_EQ(conditionReadable(c.kind, condition, &problem), c.readable) << c.first;
        EXPECT_EQ(problem, QString::fromLatin1(c.problem)) << c.first;
    }
}

QStringList listed(const ColumnValues& values) {
    QStringList texts;
    for (const ValueCount& value : values.values) texts << QStringLiteral("%1:%2").arg(value.value).arg(value.count);
    return texts;
}

TEST(ColumnValueListTest, SortedByTheColumnsKindWithTheBlankLast) {
    const PlainFormats plain;
    BuildProgress progress;
    const MemoryTable& table = valuesTable();
    EXPECT_EQ(listed(readColumnValues(table, 1, nullptr, 100, progress)),
              (QStringList{"2:1", "9:2", "10:1", "100:1", ":1"}));
    EXPECT_EQ(listed(readColumnValues(table, 3, nullptr, 100, progress)),
              (QStringList{"1999-12-31:1", "2023-06-15:1", "2024-01-31:2", "2024-02-01:1", ":1"}));
    // Text by collation: letters before their case, "alpha" and "Alpha" side by side.
    const QStringList names = listed(readColumnValues(table, 5, nullptr, 100, progress));
    ASSERT_EQ(names.size(), 6);
    EXPECT_EQ(QStringList(names.mid(2)), (QStringList{"beta:1", "delta:1", "Gamma:1", ":1"}));
    EXPECT_TRUE(names.mid(0, 2).contains(QStringLiteral("alpha:1")));

    // Counted within the records given; a limit keeps the first values met and says so.
    const std::vector<std::uint32_t> some = {0, 3, 5};
    EXPECT_EQ(listed(readColumnValues(table, 1, &some, 100, progress)), (QStringList{"9:2", "10:1"}));
    const ColumnValues first = readColumnValues(table, 1, nullptr, 2, progress);
    EXPECT_EQ(listed(first), (QStringList{"2:1", "10:1"}));
    EXPECT_TRUE(first.more);
}

// ---------------------------------------------------------------- in the window

class ColumnFilterPopupTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        DbfBuilder builder(0x03);
        builder.languageId(0x03).field("CITY", 'C', 10).field("QTY", 'N', 5).field("DAY", 'D', 8);
        builder.record({"Oslo", "   10", "20240131"});
        builder.record({"Rome", "    2", "19991231"});
        builder.record({"Oslo", "  100", "20240201"});
        builder.record({"Bergen", "    9", "        "});
        builder.record({"Bern", "     ", "20230615"});
        builder.write(tablePath(QStringLiteral("cities.dbf")).toStdString());
    }

    std::unique_ptr<MainWindow> windowWithFilter() const {
        auto window = makeWindow();
        enterDirectory(*window, tablesDir());
        window->selectTable(QStringLiteral("cities.dbf"));
        window->dataPage().openTable();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->dataPage().loading(); }, 60000));
        QCoreApplication::processEvents();
        window->show();
        window->findChild<QAction*>(QStringLiteral("actFilter"))->trigger();
        return window;
    }
    static QTableView& grid(MainWindow& window) { return *window.findChild<QTableView*>(QStringLiteral("pdxTV")); }
    static QWidget& openFilter(MainWindow& window, int column) {
        QHeaderView& header = *grid(window).horizontalHeader();
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                          QPoint(header.sectionViewportPosition(column) + 5, 5));
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000));
        return *QApplication::activePopupWidget();
    }
    static QStringList shownValues(QWidget& popup) {
        QStringList shown;
        const auto* values = popup.findChild<QListWidget*>(QStringLiteral("filterValues"));
        for (int row = 0; row < values->count(); ++row) {
            if (!values->item(row)->isHidden()) shown << values->item(row)->text();
        }
        return shown;
    }
    // Chooses a condition in the popup's list by its caption, as a user picks it.
    static void chooseCondition(QWidget& popup, const QString& caption) {
        auto* match = popup.findChild<QComboBox*>(QStringLiteral("filterMatch"));
        const int at = match->findText(caption);
        ASSERT_GE(at, 0) << caption.toStdString();
        match->setCurrentIndex(at);
    }
    static QStringList cities(MainWindow& window) {
        QStringList shown;
        const QAbstractItemModel& rows = *grid(window).model();
        for (int row = 0; row < rows.rowCount(); ++row) shown << rows.index(row, 1).data().toString();
        return shown;
    }
};

TEST_F(ColumnFilterPopupTest, SearchNarrowsTheListAsTheUserTypes) {
    auto window = windowWithFilter();
    QWidget& popup = openFilter(*window, 1);
    EXPECT_EQ(shownValues(popup), (QStringList{"Bergen    (1)", "Bern    (1)", "Oslo    (2)", "Rome    (1)"}));
    auto* search = popup.findChild<QLineEdit*>(QStringLiteral("filterSearch"));
    QTest::keyClicks(search, QStringLiteral("BER"));
    EXPECT_EQ(shownValues(popup), (QStringList{"Bergen    (1)", "Bern    (1)"}));
    QTest::keyClick(search, Qt::Key_N);
    EXPECT_EQ(shownValues(popup), QStringList{"Bern    (1)"});

    // Tick All ticks what is in sight; the search's Enter applies it.
    popup.findChild<QPushButton*>(QStringLiteral("filterTickAll"))->click();
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(cities(*window), QStringList{"Bern"});
}

// Numbers and dates are compared as values; the list counts within the other columns' filters.
TEST_F(ColumnFilterPopupTest, ConditionsCompareNumbersAndDates) {
    const PlainFormats plain;
    auto window = windowWithFilter();

    QWidget& quantity = openFilter(*window, 2);
    // The reader gives a blank number as 0.
    EXPECT_EQ(shownValues(quantity), (QStringList{"0    (1)", "2    (1)", "9    (1)", "10    (1)", "100    (1)"}));
    chooseCondition(quantity, QStringLiteral("between"));
    QTest::keyClicks(quantity.findChild<QLineEdit*>(QStringLiteral("filterText")), QStringLiteral("9"));
    QTest::keyClicks(quantity.findChild<QLineEdit*>(QStringLiteral("filterUpper")), QStringLiteral("ten"));
    quantity.findChild<QPushButton*>(QStringLiteral("filterOk"))->click();
    // An unreadable bound is shown, and the drop-down stays for it to be mended.
    auto* problem = quantity.findChild<QLabel*>(QStringLiteral("filterProblem"));
    EXPECT_TRUE(problem->isVisible());
    EXPECT_EQ(problem->text(), QStringLiteral("\"ten\" is not a number."));
    EXPECT_EQ(cities(*window).size(), 5);
    quantity.findChild<QLineEdit*>(QStringLiteral("filterUpper"))->setText(QStringLiteral("10"));
    quantity.findChild<QPushButton*>(QStringLiteral("filterOk"))->click();
    EXPECT_EQ(cities(*window), (QStringList{"Oslo", "Bergen"}));

    // DAY's list counts the records QTY's condition keeps; "is not blank" leaves Bergen out.
    QWidget& day = openFilter(*window, 3);
    EXPECT_EQ(shownValues(day), (QStringList{"2024-01-31    (1)", "(empty)    (1)"}));
    chooseCondition(day, QStringLiteral("is not blank"));
    EXPECT_FALSE(day.findChild<QLineEdit*>(QStringLiteral("filterText"))->isVisible());
    day.findChild<QPushButton*>(QStringLiteral("filterOk"))->click();
    EXPECT_EQ(cities(*window), QStringList{"Oslo"});

    // The condition comes back as it was chosen; another condition replaces it.
    QWidget& again = openFilter(*window, 2);
    EXPECT_EQ(again.findChild<QComboBox*>(QStringLiteral("filterMatch"))->currentText(), QStringLiteral("between"));
    EXPECT_EQ(again.findChild<QLineEdit*>(QStringLiteral("filterUpper"))->text(), QStringLiteral("10"));
    chooseCondition(again, QString::fromUtf16(u"\u2265"));
    again.findChild<QLineEdit*>(QStringLiteral("filterText"))->setText(QStringLiteral("100"));
    again.findChild<QPushButton*>(QStringLiteral("filterOk"))->click();
    EXPECT_EQ(cities(*window), QStringList{"Oslo"});
    EXPECT_EQ(grid(*window).model()->headerData(0, Qt::Vertical).toInt(), 3);

    // A text column offers blankness but no comparisons.
    QWidget& city = openFilter(*window, 1);
    auto* match = city.findChild<QComboBox*>(QStringLiteral("filterMatch"));
    EXPECT_LT(match->findText(QStringLiteral("between")), 0);
    EXPECT_GE(match->findText(QStringLiteral("is blank")), 0);
    city.close();
}

}  // namespace
}  // namespace korvane::test
