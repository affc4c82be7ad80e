#pragma once

#include <QList>
#include <QObject>

class QAction;
class QMenu;
class QToolButton;
class QWidget;

namespace korvane::viewer {

// The export button of the data page: a split button whose menu holds copies of the grid's
// send-to entries. Its caption stays "Export", so that neither it nor the buttons after it
// move; a click repeats the entry chosen last from its menu (at first the first entry), which
// the menu marks and the button's hint names.
class ExportButton : public QObject {
    Q_OBJECT
public:
    explicit ExportButton(QWidget* parent);

    // The menu's entries: a copy of each of entries, in their order.
    void setEntries(const QList<QAction*>& entries);

    QToolButton* button() const { return button_; }
    QMenu* menu() const { return menu_; }
    // The entry a click on the button runs.
    QAction* repeated() const { return repeated_; }

private:
    void repeat(QAction* entry, QAction* copy);

    QToolButton* button_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* repeated_ = nullptr;
};

}  // namespace korvane::viewer
