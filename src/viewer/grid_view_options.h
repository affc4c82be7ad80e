#pragma once

#include <QObject>
#include <QPointer>

#include "viewer/memory_table_model.h"

class QAction;
class QDialog;
class QLabel;
class QLineEdit;
class QPoint;
class QTableView;
class QWidget;

namespace korvane {
class MemoryTable;
}

namespace korvane::viewer {

class ColumnChooser;
class GroupByBox;
class RowArrangement;
class RowHeights;

// The switches of the grid: header, indicator, group-by box, footer, automatic row heights,
// automatic column widths and the filters (the filter line and a drop-down per column); the column chooser and the grid font. Each
// switch flips its part of the view, then its mark follows the view's state. The panels the
// switches show around the grid are created here; the page places them.
class GridViewOptions : public QObject {
    Q_OBJECT
public:
    // Puts grid into the state the switches start in: the standard grid font, the indicator
    // shown, rows as high as their text.
    GridViewOptions(QTableView& grid, MemoryTableModel& model, const MemoryTable& table, QWidget& page);

    QAction* headerAction() const { return headerAction_; }
    QAction* footerAction() const { return footerAction_; }
    QAction* indicatorAction() const { return indicatorAction_; }
    QAction* groupBoxAction() const { return groupBoxAction_; }
    QAction* autoHeightAction() const { return autoHeightAction_; }
    QAction* autoWidthAction() const { return autoWidthAction_; }
    QAction* filterAction() const { return filterAction_; }
    QAction* columnChooserAction() const { return columnChooserAction_; }
    QAction* gridFontAction() const { return gridFontAction_; }

    GroupByBox& groupByBox() const { return *groupByBox_; }
    // The filters and groups that decide the grid's rows.
    RowArrangement& arrangement() const { return *arrangement_; }
    QLineEdit& filterEdit() const { return *filterEdit_; }
    QLabel& footer() const { return *footer_; }

    // Whether the grid's font came from the font dialog rather than from the start.
    bool gridFontChosen() const { return gridFontChosen_; }

    // Auto height: the rows in sight take the height of their contents (RowHeights).
    void fitRowsInSight();

    // A column's own filter, chosen from its header's drop-down while the filter is on: its
    // cells equal to value (exact) or holding it. An empty value lifts it.
    void setColumnFilter(int column, const QString& value, bool exact);
    // The drop-down of a column's filter, under its header; nullptr while none is open.
    QWidget* columnFilterPopup() const;
    // Drops column's filter down under its header, while the filter is on.
    void showColumnFilterMenu(int column);

private:
    void createSwitches();
    void createTools();
    void createPanels(QWidget& page);
    void flipHeader();
    void flipIndicator();
    void flipAutoHeight();
    void flipAutoWidth();
    void flipFilter();
    void showColumnChooser();
    void fillColumnChooser();
    void chooseGridFont();
    void showHeaderMenu(const QPoint& at);
    // The group box's chips, the header marks and the footer follow the rows' arrangement.
    void followArrangement();
    void updateFooter();

    QTableView& grid_;
    MemoryTableModel& model_;
    const MemoryTable& table_;

    QAction* headerAction_ = nullptr;
    QAction* footerAction_ = nullptr;
    QAction* indicatorAction_ = nullptr;
    QAction* groupBoxAction_ = nullptr;
    QAction* autoHeightAction_ = nullptr;
    QAction* autoWidthAction_ = nullptr;
    QAction* filterAction_ = nullptr;
    QAction* columnChooserAction_ = nullptr;
    QAction* gridFontAction_ = nullptr;

    GroupByBox* groupByBox_ = nullptr;
    RowArrangement* arrangement_ = nullptr;
    RowHeights* rowHeights_ = nullptr;
    QLineEdit* filterEdit_ = nullptr;
    QLabel* footer_ = nullptr;
    QPointer<ColumnChooser> columnChooser_;
    // The drop-down open last; it is closed, not deleted, by its buttons, since what they
    // start runs while they are still being clicked.
    QPointer<QWidget> columnFilterPopup_;
    bool gridFontChosen_ = false;
};

}  // namespace korvane::viewer
