#include "viewer_fixture.h"

#include <cstdio>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "viewer/grid_view_options.h"
#include "viewer/property_grid.h"
#include "viewer/row_arrangement.h"

namespace korvane::test {

QString testDataPath(const char* name) {
    return QStringLiteral(KORVANE_TEST_DATA "/viewer/") + QLatin1String(name);
}

QByteArray dbaseTable(const std::vector<std::string>& names, unsigned char versionByte,
                      unsigned char languageDriver) {
    constexpr int fieldLength = 10;
    constexpr int headerLength = 32 + 32 + 1;
    constexpr int recordLength = 1 + fieldLength;
    QByteArray bytes(headerLength, '\0');
    bytes[0] = static_cast<char>(versionByte);
    bytes[1] = 124;  // 2024-01-15
    bytes[2] = 1;
    bytes[3] = 15;
    const auto count = static_cast<quint32>(names.size());
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
    bytes[8] = static_cast<char>(headerLength);
    bytes[10] = static_cast<char>(recordLength);
    bytes[29] = static_cast<char>(languageDriver);
    const char fieldName[] = "NAME";
    for (int i = 0; fieldName[i] != '\0'; ++i) bytes[32 + i] = fieldName[i];
    bytes[32 + 11] = 'C';
    bytes[32 + 16] = static_cast<char>(fieldLength);
    bytes[64] = 0x0D;
    for (const std::string& name : names) {
        QByteArray record(recordLength, ' ');
        record.replace(1, static_cast<qsizetype>(name.size()), name.c_str());
        bytes += record;
    }
    bytes += '\x1A';
    return bytes;
}

QByteArray dbaseColumnsTable(const std::vector<std::string>& fields,
                             const std::vector<std::vector<std::string>>& records) {
    constexpr int fieldLength = 10;
    const int headerLength = 32 + 32 * static_cast<int>(fields.size()) + 1;
    const int recordLength = 1 + fieldLength * static_cast<int>(fields.size());
    QByteArray bytes(headerLength, '\0');
    bytes[0] = 0x03;
    bytes[1] = 124;
    bytes[2] = 1;
    bytes[3] = 15;
    const auto count = static_cast<quint32>(records.size());
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
    bytes[8] = static_cast<char>(headerLength & 0xFF);
    bytes[9] = static_cast<char>(headerLength >> 8);
    bytes[10] = static_cast<char>(recordLength & 0xFF);
    bytes[11] = static_cast<char>(recordLength >> 8);
    bytes[29] = 0x03;
    for (std::size_t f = 0; f < fields.size(); ++f) {
        const int at = 32 + 32 * static_cast<int>(f);
        bytes.replace(at, static_cast<qsizetype>(fields[f].size()), fields[f].c_str());
        bytes[at + 11] = 'C';
        bytes[at + 16] = static_cast<char>(fieldLength);
    }
    bytes[headerLength - 1] = 0x0D;
    for (const std::vector<std::string>& texts : records) {
        QByteArray record(recordLength, ' ');
        for (std::size_t f = 0; f < texts.size() && f < fields.size(); ++f) {
            record.replace(1 + fieldLength * static_cast<int>(f), static_cast<qsizetype>(texts[f].size()),
                           texts[f].c_str());
        }
        bytes += record;
    }
    bytes += '\x1A';
    return bytes;
}

void writeNumberedTable(const QString& path, int count) {
    constexpr int idLength = 8;
    constexpr int nameLength = 10;
    constexpr int headerLength = 32 + 2 * 32 + 1;
    constexpr int recordLength = 1 + idLength + nameLength;
    QByteArray header(headerLength, '\0');
    header[0] = 0x03;
    header[1] = 124;
    header[2] = 1;
    header[3] = 15;
    for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<char>((static_cast<quint32>(count) >> (8 * i)) & 0xFF);
    header[8] = static_cast<char>(headerLength);
    header[10] = static_cast<char>(recordLength);
    header[29] = 0x03;
    const auto describe = [&](int at, const char* name, char type, int length) {
        for (int i = 0; name[i] != '\0'; ++i) header[at + i] = name[i];
        header[at + 11] = type;
        header[at + 16] = static_cast<char>(length);
    };
    describe(32, "ID", 'N', idLength);
    describe(64, "NAME", 'C', nameLength);
    header[96] = 0x0D;

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(header);
    QByteArray records;
    records.reserve(recordLength * 65536);
    char record[64];  // a record is recordLength characters for counts below 10^8
    for (int i = 1; i <= count; ++i) {
        std::snprintf(record, sizeof record, " %*d%-*s", idLength, i, nameLength, ("N" + std::to_string(i)).c_str());
        records.append(record, recordLength);
        if (records.size() >= recordLength * 65536) {
            file.write(records);
            records.clear();
        }
    }
    records.append('\x1A');
    ASSERT_EQ(file.write(records), records.size());
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

QString answerMessageBox(const std::function<void()>& action) {
    QString text;
    QTimer watcher;
    watcher.setInterval(5);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        text = box->text();
        box->accept();
    });
    watcher.start();
    action();
    QCoreApplication::processEvents();  // the window reports unreadable tables once idle
    watcher.stop();
    return text;
}

void WindowTest::SetUp() {
    ASSERT_TRUE(home_.isValid() && settingsDir_.isValid() && tables_.isValid());
    savedHome_ = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home_.path()));
    settings_ = std::make_unique<ScopedProcessContext>(QFile::encodeName(settingsDir_.path()).toStdString());
}

void WindowTest::TearDown() {
    settings_.reset();
    qputenv("HOME", savedHome_);
}

void WindowTest::writeSettings(const QString& text) const {
    writeFile(settingsFile(), text.toUtf8());
}

QString WindowTest::readSettings() const { return QString::fromUtf8(readFile(settingsFile())); }

std::unique_ptr<MainWindow> WindowTest::makeWindow(const QStringList& arguments) const {
    return std::make_unique<MainWindow>(arguments);
}

QTreeWidget& WindowTest::tableList(MainWindow& window) {
    return *window.findChild<QTreeWidget*>(QStringLiteral("tl_table_list"));
}

QStringList WindowTest::tableNames(MainWindow& window) {
    QStringList names;
    QTreeWidget& list = tableList(window);
    for (int i = 0; i < list.topLevelItemCount(); ++i) names << list.topLevelItem(i)->text(0);
    return names;
}

QString WindowTest::selectedTable(MainWindow& window) {
    const QList<QTreeWidgetItem*> selected = tableList(window).selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text(0);
}

QComboBox& WindowTest::directoryBox(MainWindow& window) {
    return *window.findChild<QComboBox*>(QStringLiteral("txtDirectory"));
}

QStringList WindowTest::directoryHistory(MainWindow& window) {
    QStringList history;
    QComboBox& box = directoryBox(window);
    for (int i = 0; i < box.count(); ++i) history << box.itemText(i);
    return history;
}

QString WindowTest::tableCountText(MainWindow& window) {
    return window.findChild<QLabel*>(QStringLiteral("lbl_tableCount"))->text();
}

PropertyGrid& WindowTest::paradoxGrid(MainWindow& window) {
    return *window.findChild<PropertyGrid*>(QStringLiteral("cxVG"));
}

PropertyGrid& WindowTest::dbaseGrid(MainWindow& window) {
    return *window.findChild<PropertyGrid*>(QStringLiteral("cxVG_DBF"));
}

QStringList WindowTest::rows(MainWindow& window, const char* listName) {
    QStringList result;
    auto* list = window.findChild<QTreeWidget*>(QLatin1String(listName));
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c) cells << list->topLevelItem(i)->text(c);
        result << cells.join(QLatin1Char('|'));
    }
    return result;
}

bool WindowTest::indexTabsShown(MainWindow& window) {
    return !window.findChild<QTabWidget*>(QStringLiteral("cxPC_Fields_Indexes"))->tabBar()->isHidden();
}

QString WindowTest::currentDetailPage(MainWindow& window) {
    return window.findChild<QStackedWidget*>(QStringLiteral("cxPC_Details"))->currentWidget()->objectName();
}

QString WindowTest::currentPage(MainWindow& window) {
    return window.findChild<QTabWidget*>(QStringLiteral("cxPC"))->currentWidget()->objectName();
}

void WindowTest::filterBy(MainWindow& window, const QString& text) {
    auto* line = window.findChild<QLineEdit*>(QStringLiteral("filterEdit"));
    line->setText(text);
    QTest::keyClick(line, Qt::Key_Return);
    const RowArrangement& rows = window.dataPage().findChild<GridViewOptions*>()->arrangement();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rows.filtering(); }, 60000));
    QCoreApplication::processEvents();
}

std::unique_ptr<MainWindow> WindowTest::windowWithGrid(const QString& table) const {
    auto window = makeWindow();
    enterDirectory(*window, tablesDir());
    window->selectTable(table);
    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("cxPC"));
    pages->setCurrentWidget(pages->findChild<QWidget*>(QStringLiteral("tb_data")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->dataPage().loading(); }, 120000));
    QCoreApplication::processEvents();
    return window;
}

void WindowTest::enterDirectory(MainWindow& window, const QString& directory) {
    QLineEdit* edit = directoryBox(window).lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, directory);
    QTest::keyClick(edit, Qt::Key_Return);
}

}  // namespace korvane::test
