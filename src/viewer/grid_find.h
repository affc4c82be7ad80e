#pragma once

#include <cstddef>
#include <optional>

#include <QObject>
#include <QString>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTableView;
class QWidget;

namespace korvane {
class MemoryTable;
}

namespace korvane::viewer {

class MemoryTableModel;

// Finding text in the grid and going to a record. Ctrl+F opens the find bar (under the
// grid): the text, in all shown columns or one, as part of a cell or its whole value, in
// either case or matching it; Enter, F3 or "Next" finds the next cell from the current one,
// Shift+Enter, Shift+F3 or "Previous" the one before, coming round past the end; Esc closes
// the bar. The search reads the table on a thread of its own, with the progress and Cancel
// of the grid's other long runs. Ctrl+G asks for a record number and goes to its row.
class GridFinder : public QObject {
    Q_OBJECT
public:
    // It searches the table the model shows (while a table loads, its first records).
    GridFinder(QTableView& grid, MemoryTableModel& model, QWidget& page);

    QFrame& bar() const { return *bar_; }
    QAction* findAction() const { return findAction_; }
    QAction* findNextAction() const { return findNextAction_; }
    QAction* findPreviousAction() const { return findPreviousAction_; }
    QAction* goToRecordAction() const { return goToRecordAction_; }

    // Shows the find bar, its text selected for typing over.
    void showBar();
    // Finds the next (or previous) matching cell and makes it current; false when none.
    bool find(bool backward);
    // Goes to the row of record number (from 1); false when no row shows it.
    bool goToRecord(std::size_t number);

signals:
    // What a search or a move found, for the status bar.
    void reported(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions(QWidget& page);
    void createBar(QWidget& page);
    void fillColumns();
    void askRecordNumber();
    // The position among the records the grid shows of row's record (a group row: of its
    // first record).
    std::size_t positionOfRow(int row) const;
    // The row of the record at position, its groups expanded so that it shows.
    int rowOfPosition(std::size_t position);
    std::optional<std::size_t> positionOfRecord(std::size_t record) const;
    void showFound(int row, int column);
    void tell(const QString& text);

    QTableView& grid_;
    MemoryTableModel& model_;
    QFrame* bar_ = nullptr;
    QLineEdit* text_ = nullptr;
    QComboBox* column_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QCheckBox* wholeValue_ = nullptr;
    QLabel* status_ = nullptr;
    QAction* findAction_ = nullptr;
    QAction* findNextAction_ = nullptr;
    QAction* findPreviousAction_ = nullptr;
    QAction* goToRecordAction_ = nullptr;
};

}  // namespace korvane::viewer
