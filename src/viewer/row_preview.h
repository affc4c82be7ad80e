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

// The row preview: under every row of the grid, the text one memo column holds for that row.
// Its delegate also draws the group rows of a grouped grid.
// The column is chosen from the menu of the "Column In Preview" button, which lists the
// table's memo fields; a table without any has nothing to preview.
class RowPreview : public QObject {
    Q_OBJECT
public:
    // Draws the grid's cells from now on (with the preview under them while it shows).
    RowPreview(QTableView& grid, const MemoryTableModel& model, const MemoryTable& table, QWidget& page);

    // The "Show Preview" switch; enabled while the table has a memo field.
    QAction* showAction() const { return showAction_; }
    // A hidden panel whose colours, set by the grid styles, the preview takes.
    QLabel& panel() const { return *panel_; }
    // The same for the group rows the delegate draws.
    QLabel& groupRowPanel() const { return *groupRowPanel_; }
    bool shown() const;
    // The room the preview takes under each row; 0 while it does not show.
    int previewHeight() const;
    // The preview text of a row, on one line.
    QString textOf(int row) const;
    void setShown(bool shown);
    // The "Column In Preview" button with the column menu; created without a parent.
    QToolButton* columnButton() const { return columnButton_; }

signals:
    // The rows' heights have changed.
    void layoutChanged();

private:
    class Delegate;
    void flipPreview();
    void fillColumnMenu();
    void chooseColumn(const QAction* entry);

    QTableView& grid_;
    const MemoryTableModel& model_;
    const MemoryTable& table_;
    QAction* showAction_ = nullptr;
    QLabel* panel_ = nullptr;
    QLabel* groupRowPanel_ = nullptr;
    QToolButton* columnButton_ = nullptr;
    QMenu* columnMenu_ = nullptr;
    int column_ = -1;
    bool shown_ = false;
};

}  // namespace korvane::viewer
