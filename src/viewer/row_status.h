#pragma once

#include <QObject>
#include <QString>

class QTableView;

namespace korvane::viewer {

class MemoryTableModel;
class RowArrangement;

// Where the user is in the grid and how many records it shows: "Row 4,512 of 1,000,000",
// "412 of 1,000,000 shown" under a filter, "Filtering..." while the rows for a filter text
// are being laid out. Follows the current row, the rows a filter keeps and the table shown.
class RowStatus : public QObject {
    Q_OBJECT
public:
    RowStatus(QTableView& grid, MemoryTableModel& model, RowArrangement& arrangement, QObject* parent);

    // Empty while the grid shows no table.
    QString text() const { return text_; }

signals:
    void changed(const QString& text);

private:
    void update();

    QTableView& grid_;
    MemoryTableModel& model_;
    RowArrangement& arrangement_;
    QString text_;
};

}  // namespace korvane::viewer
