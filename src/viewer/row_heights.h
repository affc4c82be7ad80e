#pragma once

#include <QObject>

class QTableView;

namespace korvane::viewer {

class MemoryTableModel;

// Rows as high as their contents: every row that comes into sight is measured then, from
// every column shown (not only those scrolled into sight, so that scrolling sideways does not
// make rows jump), text up to eight lines and pictures at their own size up to the grid's
// height. Rows come into sight by scrolling, by a grid that grows, by columns that change
// their width and by a model whose rows change; only the rows in sight are ever measured,
// however many the table holds.
class RowHeights : public QObject {
    Q_OBJECT
public:
    RowHeights(QTableView& grid, const MemoryTableModel& model, QObject* parent = nullptr);

    // Off, rows go back to the grid's default height.
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }

    // Measures the rows in sight now.
    void fitRowsInSight();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Once the events that brought rows into sight have been handled: one measure for a
    // burst of them (a column dragged wider, a window resized).
    void fitSoon();
    // Sets the heights of the rows from the first in sight down to the viewport's bottom;
    // true when any changed.
    bool fitFromTop();
    int rowHeight(int row) const;
    int cellHeight(int row, int column, int lineLimit, int pictureLimit) const;

    QTableView& grid_;
    const MemoryTableModel& model_;
    const QObject* gridObject_;
    const QObject* viewport_;
    bool enabled_ = true;
    bool fitting_ = false;
    bool pending_ = false;
};

}  // namespace korvane::viewer
