#pragma once

#include <QDialog>

class QAbstractItemModel;
class QListWidget;
class QTableView;

namespace korvane::viewer {

// The grid's column customization window: a mark per column of the table the grid shows,
// which shows or hides it. It closes with its Close button or Esc, and is kept, hidden,
// between uses.
class ColumnChooser : public QDialog {
    Q_OBJECT
public:
    ColumnChooser(QTableView& grid, QWidget* parent);

    // Lists the columns of the table the grid shows now.
    void fill();

private:
    QTableView& grid_;
    QListWidget* list_ = nullptr;
};

}  // namespace korvane::viewer
