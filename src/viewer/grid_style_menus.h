#pragma once

#include <QObject>

class QAction;
class QActionGroup;
class QMenu;
class QTableView;
class QToolButton;
class QWidget;

namespace korvane::viewer {

struct GridStyleSheet;

// The grid's colour styles: the style button's menu and the grid popup's "&Style" submenu
// list them side by side, one choice for both. The style chosen colours the grid and the
// panels around it; the button's caption names it, and the settings keep that name.
class GridStyleMenus : public QObject {
    Q_OBJECT
public:
    struct Panels {
        QWidget& groupByBox;
        QWidget& footer;
        QWidget& preview;
        QWidget& groupRow;
    };

    // The button is created without a parent; the page places it.
    GridStyleMenus(QTableView& grid, const Panels& panels, QObject* parent);

    QToolButton* button() const { return button_; }
    // Adds the "&Style" submenu to gridMenu and lists every style in both menus.
    void addMenusTo(QMenu& gridMenu);
    // Chooses the style the settings name; the first one when they name none of them.
    void restore();
    void save() const;

    // The style chosen last; nullptr before the first choice.
    const GridStyleSheet* sheet() const { return sheet_; }

private:
    void choose(QAction* entry);
    void apply();

    QTableView& grid_;
    Panels panels_;
    QToolButton* button_ = nullptr;
    QMenu* buttonMenu_ = nullptr;
    QMenu* gridSubmenu_ = nullptr;
    QActionGroup* group_ = nullptr;
    const GridStyleSheet* sheet_ = nullptr;
};

}  // namespace korvane::viewer
