#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include <QObject>
#include <QString>

#include "viewer/column_value_list.h"
#include "viewer/row_layout.h"

class QTableView;

namespace korvane {
class MemoryTable;
}

namespace korvane::viewer {

class LayoutWorker;
class MemoryTableModel;

// Which records the grid shows, in which order and how they are grouped: the filter text,
// the column filters, the sort keys and the group columns. Every change lays the rows out again in the background (a
// table of millions takes seconds) and hands the model the new layout; with no filter and no
// group the model keeps nothing per record.
class RowArrangement : public QObject {
    Q_OBJECT
public:
    // It arranges the records of the table the model shows (while a table loads, its first records).
    RowArrangement(QTableView& grid, MemoryTableModel& model, QObject* parent);

    // The filter line: records one of whose shown cells holds text. The rows are laid out
    // on a thread of their own while the user goes on typing; they show when ready.
    void setText(const QString& text);
    QString text() const { return text_; }
    // Gives up the rows being laid out for the filter text: the text changes again.
    void holdText();
    // Rows for the filter text are being laid out.
    bool filtering() const;

    // A column's filter; an empty one lifts it.
    void setFilter(const ColumnFilter& filter);
    const ColumnFilter* filterOf(int column) const;
    bool hasColumnFilters() const { return !filters_.empty(); }
    // Lifts every column filter and the filter text.
    void clearFilters();

    // Groups by columns, the first the outermost; none ungroups.
    void setGroupColumns(const std::vector<int>& columns);
    const std::vector<int>& groupColumns() const { return groupColumns_; }
    // Adds column to the group columns at position (clamped), or moves it there.
    void groupBy(int column, int position);
    void ungroup(int column);

    // Sorts by keys, the first deciding; none shows the records in their own order again.
    void setSortKeys(const std::vector<SortKey>& keys);
    const std::vector<SortKey>& sortKeys() const { return sortKeys_; }

    // The distinct texts of column, sorted, with how many records hold each among those the
    // other filters (the filter text included) keep; read again after a filter changes.
    const ColumnValues& valuesOf(int column);

    // The next table the model shows is the one it shows now, read whole (the first records of
    // a table shown while the rest load): the filters, groups and sort chosen meanwhile stay,
    // and are laid out anew over it. Any other new table forgets them.
    void keepThroughNextTable() { keepThroughNextTable_ = true; }

    // The last layout was given up by the user.
    bool lastCancelled() const { return lastCancelled_; }
    // A layout or a column's values are being read: the table must stay as it is.
    bool busy() const { return busy_; }

signals:
    // The rows are being laid out for a new filter text, in the background.
    void arranging();
    // The rows were laid out anew.
    void arranged();

protected:
    // A group row opens and closes with a click on its box, a double click, Enter, the
    // arrow keys or + and -.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A group row spans the grid's width, so that no column's lines cross its caption; a
    // grid of very many groups is spared the spans, and its group rows are drawn cell by cell.
    void spanGroupRows();
    // Expands (1), collapses (0) or flips (-1) the group on row; false for a record's row.
    bool setGroupRow(int row, int expanded);
    void forgetTable();
    RowRequest request() const;
    void apply();
    void applyInBackground();
    void showBuilt();

    QTableView& grid_;
    MemoryTableModel& model_;
    QString text_;
    std::map<int, ColumnFilter> filters_;
    std::vector<int> groupColumns_;
    std::vector<SortKey> sortKeys_;
    bool keepThroughNextTable_ = false;
    std::map<int, ColumnValues> values_;
    LayoutWorker* worker_ = nullptr;
    // The filter text's rows were given up before they showed.
    bool textHeld_ = false;
    bool lastCancelled_ = false;
    bool busy_ = false;
    // The page deletes the model before the grid, whose teardown still sends its events here.
    bool modelGone_ = false;
    const QObject* viewport_;  // the grid's, compared without asking the grid while it is torn down
};

}  // namespace korvane::viewer
