#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QStatusBar;

namespace korvane::viewer {

// The window's status bar items: the table count of the listed directory, the grid's row
// and record count, and the selected table's path, kind and the code page its text is read
// in. While a table loads, its progress takes the place of the count and the path.
class WindowStatus : public QObject {
    Q_OBJECT
public:
    // Adds the items to bar, after what it holds already.
    explicit WindowStatus(QStatusBar& bar);

    void setTableCount(qsizetype count);
    // The table selected: its path, kind ("dBase IV table") and code page ("Code page 1252").
    void showTable(const QString& path, const QString& kind, const QString& codePage);
    // Only the path is known yet, or the code page changed.
    void showTablePath(const QString& path);
    void showCodePage(const QString& codePage);
    // No table is selected: a directory was listed, or the selected table went.
    void clearTable();
    // The grid's row and record count, and the table the grid shows; the item shows while
    // that table is the one named. Empty text hides it.
    void showRows(const QString& text, const QString& gridTablePath);
    void setLoading(bool loading);

    QString tablePath() const;

private:
    void showRowsItem();

    QLabel* tableCount_ = nullptr;
    QLabel* rows_ = nullptr;
    QLabel* tablePath_ = nullptr;
    QLabel* tableKind_ = nullptr;
    QLabel* codePage_ = nullptr;
    QString gridTablePath_;
    bool loading_ = false;
};

}  // namespace korvane::viewer
