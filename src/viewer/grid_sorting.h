#pragma once

#include <vector>

#include <QObject>
#include <QPoint>
#include <QString>

#include "viewer/row_sort.h"

class QHeaderView;
class QTableView;

namespace korvane::viewer {

class RowArrangement;

// Sorting by the grid's column headers. A click on a header sorts by its column alone,
// ascending, the next click descending, the next not at all; Shift+click makes the column a further key
// (or turns its direction, or drops it). Ctrl+click leaves the order alone, so that the
// header selects its column. A click on a header's filter drop-down mark is the filter's.
// The header shows the first key's direction; its tool tip names every key.
class GridSorting : public QObject {
    Q_OBJECT
public:
    GridSorting(QTableView& grid, RowArrangement& arrangement, QObject* parent);

    // The keys after a click on column: with further, as a further key.
    static std::vector<SortKey> keysAfterClick(const std::vector<SortKey>& keys, int column, bool further);
    // "Sorted by NAME ascending, then QTY descending"; empty without keys.
    QString description() const;

signals:
    // A header's filter drop-down mark was clicked.
    void filterMarkClicked(int column);
    // A click sorted the rows anew (or not at all any more): description() tells how.
    void sorted(const QString& description);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void headerClicked(int column);
    // The section at a point, unless the point is on its edge.
    int sectionAwayFromEdges(QPoint at) const;
    bool onFilterMark(int column, QPoint at) const;
    void showKeys();

    QTableView& grid_;
    QHeaderView& header_;
    RowArrangement& arrangement_;
    const QObject* headerViewport_;
    QPoint pressedAt_;
    Qt::KeyboardModifiers pressedWith_;
    int pressedSection_ = -1;
};

}  // namespace korvane::viewer
