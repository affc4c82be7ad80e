#pragma once

#include <QObject>

class QAction;
class QLabel;
class QMenu;
class QTableView;
class QToolButton;
class QWidget;

namespace korvane {
class MemoryTable;
}

namespace korvane::viewer {

class MemoryTableModel;

// The preview below the grid: the text one memo column holds for the current row. The column
// is chosen from the menu of the "Column In Preview" button, which lists the table's memo
// fields; a table without any has nothing to preview.
class RowPreview : public QObject {
    Q_OBJECT
public:
    // The panel is created hidden, as a child of page, no higher than eight lines of the
    // grid's present font.
    RowPreview(const QTableView& grid, const MemoryTableModel& model, const MemoryTable& table, QWidget& page);

    // The "Show Preview" switch; enabled while the table has a memo field.
    QAction* showAction() const { return showAction_; }
    QLabel& panel() const { return *panel_; }
    // The "Column In Preview" button with the column menu; created without a parent.
    QToolButton* columnButton() const { return columnButton_; }

private:
    void flipPanel();
    void fillColumnMenu();
    void chooseColumn(const QAction* entry);
    void showText();

    const QTableView& grid_;
    const MemoryTableModel& model_;
    const MemoryTable& table_;
    QAction* showAction_ = nullptr;
    QLabel* panel_ = nullptr;
    QToolButton* columnButton_ = nullptr;
    QMenu* columnMenu_ = nullptr;
    int column_ = -1;
};

}  // namespace korvane::viewer
