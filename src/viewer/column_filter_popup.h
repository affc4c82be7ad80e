#pragma once

#include <QFrame>

#include "viewer/row_arrangement.h"
#include "viewer/row_layout.h"

class QComboBox;
class QLineEdit;
class QListWidget;

namespace korvane::viewer {

// The drop-down of a column's filter: the column's distinct values with their counts to
// tick, and a text condition (contains, equals, starts with, ...). OK filters the column by
// what is ticked and typed; the column's filter can be lifted, or every filter at once.
class ColumnFilterPopup : public QFrame {
    Q_OBJECT
public:
    // current: the column's filter now (an empty one for none).
    ColumnFilterPopup(const QString& caption, const ColumnValues& values, const ColumnFilter& current,
                      QWidget* parent);

    // The filter as the popup shows it now.
    ColumnFilter filter() const;

signals:
    void chosen(const ColumnFilter& filter);
    void clearAllRequested();

private:
    void addValues(const ColumnValues& values, const QStringList& ticked);
    void tickAll(bool ticked);

    int column_ = 0;
    QComboBox* match_ = nullptr;
    QLineEdit* text_ = nullptr;
    QListWidget* values_ = nullptr;
};

}  // namespace korvane::viewer
