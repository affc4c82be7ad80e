#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "support/scoped_process_context.h"
#include "viewer/data_page.h"
#include "viewer/main_window.h"

class QComboBox;
class QLabel;
class QTabWidget;
class QTreeWidget;

namespace korvane::viewer {
class PropertyGrid;
}

// Readable QString values in assertion messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace korvane::test {

// The window tests read as if written inside the viewer.
using namespace viewer;

// Tables shipped with the tests (see tests/data/README.md).
QString testDataPath(const char* name);

// A table of one character field NAME (10 characters) holding one record per value, with the
// given version byte and language driver byte (0x03: code page 1252, which also makes a
// version byte of 0x03 a dBase IV table).
QByteArray dbaseTable(const std::vector<std::string>& names, unsigned char versionByte = 0x03,
                      unsigned char languageDriver = 0x03);

// A table of character fields of 10 characters named fields (code page 1252), one record per
// entry of records holding one text per field.
QByteArray dbaseColumnsTable(const std::vector<std::string>& fields,
                             const std::vector<std::vector<std::string>>& records);

// A table of count records, fields ID (numeric, 8 digits) holding 1 .. count and NAME
// (character, 10) holding "N" and the same number; written straight into path, quickly
// enough for millions of records.
void writeNumberedTable(const QString& path, int count);

void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Runs action, lets the window handle what it queued, and answers a message box shown
// meanwhile with OK; returns the box's text, empty when none was shown.
QString answerMessageBox(const std::function<void()>& action);

// Each test gets an empty home folder (the documents folder of a first start), its own
// settings folder and a folder for its tables.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString tablesDir() const { return tables_.path(); }
    QString tablePath(const QString& name) const { return tables_.filePath(name); }
    QString settingsFile() const { return QString::fromStdString(settings_->get().iniFile); }
    void writeSettings(const QString& text) const;
    QString readSettings() const;

    std::unique_ptr<MainWindow> makeWindow(const QStringList& arguments = {}) const;
    // A window on the tables folder with table selected, its data page shown and loaded.
    std::unique_ptr<MainWindow> windowWithGrid(const QString& table) const;

    static QTreeWidget& tableList(MainWindow& window);
    static QStringList tableNames(MainWindow& window);
    static QString selectedTable(MainWindow& window);
    static QComboBox& directoryBox(MainWindow& window);
    static QStringList directoryHistory(MainWindow& window);
    static QString tableCountText(MainWindow& window);
    static PropertyGrid& paradoxGrid(MainWindow& window);
    static PropertyGrid& dbaseGrid(MainWindow& window);
    // Rows of a tree list, columns joined with "|".
    static QStringList rows(MainWindow& window, const char* listName);
    static bool indexTabsShown(MainWindow& window);
    static QString currentDetailPage(MainWindow& window);
    static QString currentPage(MainWindow& window);
    // Lists directory as a user would: types it into the box and presses Enter.
    static void enterDirectory(MainWindow& window, const QString& directory);
    // Puts text into the grid's filter line (the filter must be on), confirms it with Enter and
    // waits until the grid shows the rows it keeps.
    static void filterBy(MainWindow& window, const QString& text);

private:
    QTemporaryDir home_;
    QTemporaryDir settingsDir_;
    QTemporaryDir tables_;
    QByteArray savedHome_;
    std::unique_ptr<ScopedProcessContext> settings_;
};

}  // namespace korvane::test
