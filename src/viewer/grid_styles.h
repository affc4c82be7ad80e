#pragma once

#include <optional>
#include <vector>

#include <QColor>
#include <QFont>
#include <QString>

#include "export/grid_view.h"

namespace korvane::viewer {

// A colour style of the grid. Elements left empty keep the view's own look.
struct GridStyleSheet {
    struct Element {
        std::optional<QColor> background;
        std::optional<QColor> text;
        bool bold = false;
    };
    QString caption;
    Element background;  // the grid's empty space
    Element content;
    Element evenRows;    // the second, fourth, ... row
    Element oddRows;
    Element selection;
    Element groupByBox;
    Element header;      // column headers and the indicator
    Element footer;
    Element preview;
    Element groupRows;
};

// The grid styles in the order the menus list them: "Blue", "Maple", "Brown", "Yellow",
// "Yellow/Maple", "Red", "Green".
const std::vector<GridStyleSheet>& gridStyleSheets();
// The first style with exactly this caption; nullptr when none has it.
const GridStyleSheet* findStyleSheet(const QString& caption);

// The Qt style sheet text that gives a table view this style.
QString tableViewStyleText(const GridStyleSheet& sheet);
// The style sheet text for a panel element (group-by box, footer, preview).
QString panelStyleText(const GridStyleSheet::Element& element);

// The look the exports and the printout take from the grid: its font and the style's colours.
GridLook gridLookOf(const GridStyleSheet* sheet, const CellFont& font);

}  // namespace korvane::viewer
