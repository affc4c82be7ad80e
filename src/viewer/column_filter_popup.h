#pragma once

#include <QFrame>

#include "viewer/row_arrangement.h"
#include "viewer/row_layout.h"
#include "viewer/value_condition.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace korvane::viewer {

// The drop-down of a column's filter: the column's distinct values, sorted, with their counts
// to tick, a search line that narrows the list as the user types, and a condition: on the text
// (contains, equals, starts with, ...), on the value for numbers and dates (=, ≠, <, ≤, >, ≥,
// between), or that the cell is blank or not. OK filters the column by what is ticked and
// typed; the column's filter can be lifted, or every filter at once.
class ColumnFilterPopup : public QFrame {
    Q_OBJECT
public:
    // current: the column's filter now (an empty one for none); kind: how its values compare.
    ColumnFilterPopup(const QString& caption, const ColumnValues& values, const ColumnFilter& current, ColumnKind kind,
                      QWidget* parent);

    // The filter as the popup shows it now.
    ColumnFilter filter() const;

signals:
    void chosen(const ColumnFilter& filter);
    void clearAllRequested();

private:
    void createCondition(const ColumnFilter& current);
    void addValues(const ColumnValues& values, const QStringList& ticked);
    void tickAll(bool ticked);
    void showOperands();
    void search(const QString& text);
    void accept();

    int column_ = 0;
    ColumnKind kind_ = ColumnKind::Text;
    QComboBox* match_ = nullptr;
    QLineEdit* text_ = nullptr;
    QLabel* and_ = nullptr;
    QLineEdit* upper_ = nullptr;
    QLabel* problem_ = nullptr;
    QLineEdit* search_ = nullptr;
    QListWidget* values_ = nullptr;
};

}  // namespace korvane::viewer
