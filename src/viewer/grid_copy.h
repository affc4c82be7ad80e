#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QTableView;
class QWidget;

namespace korvane {
class MemoryTable;
}

namespace korvane::viewer {

class MemoryTableModel;
struct BuildProgress;

// Cells to copy: the records of the rows in the grid's order, the columns in their shown
// order, and whether each of them is selected (rows by columns); unselected cells copy empty.
struct CopiedCells {
    std::vector<std::uint32_t> records;
    std::vector<int> columns;
    QStringList captions;         // the columns' captions
    std::vector<bool> selected;   // empty: every cell
    bool isSelected(std::size_t row, std::size_t column) const {
        return selected.empty() || selected[row * columns.size() + column];
    }
    std::size_t cellCount() const { return records.size() * columns.size(); }
};

// The clipboard's two forms of copied cells: tab-separated text (a value holding a tab, a
// line break or a quote quoted, as spreadsheets read it), and an HTML table, which
// spreadsheets paste as cells; with headers, the captions come first.
struct ClipboardCells {
    QString text;
    QString html;  // empty when the cells are too many for it
};
// progress, when given, is told of each record and may stop the copy short.
ClipboardCells clipboardCells(const MemoryTable& table, const CopiedCells& cells, bool withHeaders,
                              BuildProgress* progress = nullptr);

// Copying the grid's selected cells (or its current cell) to the clipboard: Ctrl+C, and
// "Copy with Headers", which puts the columns' captions first. A large selection is read on
// a thread of its own, with the progress and Cancel of the grid's other long runs.
class GridCopy : public QObject {
    Q_OBJECT
public:
    // It copies from the table the model shows (while a table loads, its first records).
    GridCopy(QTableView& grid, MemoryTableModel& model, QObject* parent);

    QAction* copyAction() const { return copyAction_; }
    QAction* copyWithHeadersAction() const { return copyWithHeadersAction_; }

    // The selected cells as they are copied; nothing selected gives the current cell.
    CopiedCells selectedCells() const;
    void copy(bool withHeaders);

signals:
    // What was copied, or why nothing was.
    void copied(const QString& report);

private:
    QTableView& grid_;
    MemoryTableModel& model_;
    QAction* copyAction_ = nullptr;
    QAction* copyWithHeadersAction_ = nullptr;
};

}  // namespace korvane::viewer
