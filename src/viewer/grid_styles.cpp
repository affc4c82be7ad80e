#include "viewer/grid_styles.h"

#include <QStringList>

namespace korvane::viewer {

namespace {

using Element = GridStyleSheet::Element;

QColor rgb(unsigned value) { return QColor::fromRgb(static_cast<QRgb>(value)); }
Element back(unsigned background) { return {rgb(background), std::nullopt, false}; }
Element both(unsigned background, unsigned text, bool bold = false) { return {rgb(background), rgb(text), bold}; }

std::vector<GridStyleSheet> makeSheets() {
    std::vector<GridStyleSheet> sheets;
    {
        GridStyleSheet s;
        s.caption = QStringLiteral("Blue");
        s.background = back(0xF9F9FF);
        s.content = both(0xF9F9FF, 0x000000);
        s.oddRows = back(0xF9F9FF);
        s.evenRows = back(0xE6E6FF);
        s.selection = back(0x7799F2);
        s.groupByBox = both(0x9595FF, 0xFFFFFF, true);
        sheets.push_back(s);
    }
    {
        GridStyleSheet s;
        s.caption = QStringLiteral("Maple");
        s.content = both(0xFFFFFF, 0x000000);
        s.evenRows = both(0xE6D8AE, 0x000000);
        s.footer = both(0xE6D8AE, 0x000000);
        s.oddRows = both(0xF2ECD7, 0x000000);
        s.selection = both(0xC6A646, 0x000000);
        s.groupByBox = both(0x000000, 0xFFFFFF, true);
        s.header = both(0xE6D8AE, 0x000000, true);
        s.preview = both(0xFFFFFF, 0x800000);
        s.groupRows = both(0xC6A646, 0xF2ECD7);
        sheets.push_back(s);
    }
    {
        GridStyleSheet s;
        s.caption = QStringLiteral("Brown");
        s.background = back(0xFFF8F8);
        s.content = both(0xFFF8F8, 0x000000);
        s.evenRows = back(0xFFEAEA);
        s.oddRows = back(0xFCF8F8);
        s.selection = back(0xDCB8B8);
        s.groupByBox = both(0xD5D0C8, 0x800000, true);
        s.header = both(0xBC8B7A, 0xFFFFFF, true);
        sheets.push_back(s);
    }
    {
        GridStyleSheet s;
        s.caption = QStringLiteral("Yellow");
        s.background = back(0xFFFFF9);
        s.content = both(0xFFFFF9, 0x000000);
        s.oddRows = back(0xFFFFF9);
        s.evenRows = back(0xF5F5EB);
        s.selection = both(0xDEDEBE, 0x000000);
        s.groupByBox = both(0xD5D0C8, 0x800000, true);
        s.header = back(0xD6C1A7);
        sheets.push_back(s);
    }
    {
        GridStyleSheet s;
        s.caption = QStringLiteral("Yellow/Maple");
        s.background = back(0xFCFAF3);
        s.content = both(0xFCFAF3, 0x000000);
        s.evenRows = back(0xFCFAF3);
        s.oddRows = back(0xF5F1E0);
        s.selection = both(0xE7D9AD, 0xFFFFFF, true);
        s.groupByBox = both(0xD5D0C8, 0x000080, true);
        s.groupRows = both(0xC6A646, 0xFFFFFF);
        s.header = both(0xA48731, 0xFFFFFF, true);
        sheets.push_back(s);
    }
    {
        GridStyleSheet s;
        s.caption = QStringLiteral("Red");
        s.background = back(0xFFF8F8);
        s.content = both(0xFFF8F8, 0x000000);
        s.evenRows = back(0xFFF4F4);
        s.oddRows = back(0xFCF8F8);
        s.selection = both(0xFFE6E1, 0x000000);
        s.groupByBox = both(0xD5D0C8, 0x800000, true);
        s.header = back(0xD6C1A7);
        sheets.push_back(s);
    }
    {
        GridStyleSheet s;
        s.caption = QStringLiteral("Green");
        s.background = back(0xF9FFF9);
        s.content = both(0xF9FFF9, 0x000000);
        s.oddRows = back(0xF9FFF9);
        s.evenRows = back(0xE6FFE6);
        s.selection = back(0x77F299);
        sheets.push_back(s);
    }
    return sheets;
}

QString colorText(const QColor& color) { return color.name(QColor::HexRgb); }

void addColors(QStringList& rules, const Element& element, const char* backgroundKey, const char* textKey) {
    if (element.background) rules.push_back(QStringLiteral("%1: %2;").arg(QLatin1String(backgroundKey), colorText(*element.background)));
    if (element.text) rules.push_back(QStringLiteral("%1: %2;").arg(QLatin1String(textKey), colorText(*element.text)));
}

Color toTColor(const QColor& color) { return rgbColor(color.red(), color.green(), color.blue()); }

}  // namespace

const std::vector<GridStyleSheet>& gridStyleSheets() {
    static const std::vector<GridStyleSheet> sheets = makeSheets();
    return sheets;
}

const GridStyleSheet* findStyleSheet(const QString& caption) {
    for (const GridStyleSheet& sheet : gridStyleSheets()) {
        if (sheet.caption == caption) return &sheet;
    }
    return nullptr;
}

QString tableViewStyleText(const GridStyleSheet& sheet) {
    QStringList view;
    // Qt paints the first, third, ... row with the base colour and the others with the
    // alternate one.
    const Element& firstRows = sheet.oddRows.background ? sheet.oddRows : sheet.content;
    addColors(view, Element{firstRows.background, sheet.content.text, false}, "background-color", "color");
    if (sheet.evenRows.background) {
        view.push_back(QStringLiteral("alternate-background-color: %1;").arg(colorText(*sheet.evenRows.background)));
    }
    addColors(view, sheet.selection, "selection-background-color", "selection-color");
    QString text = QStringLiteral("QTableView { %1 }").arg(view.join(QLatin1Char(' ')));
    QStringList header;
    addColors(header, sheet.header, "background-color", "color");
    if (sheet.header.bold) header.push_back(QStringLiteral("font-weight: bold;"));
    if (!header.isEmpty()) {
        header.push_back(QStringLiteral("border: 1px solid #a0a0a0; padding: 2px;"));
        text += QStringLiteral(" QHeaderView::section { %1 }").arg(header.join(QLatin1Char(' ')));
    }
    return text;
}

QString panelStyleText(const Element& element) {
    QStringList rules;
    addColors(rules, element, "background-color", "color");
    if (element.bold) rules.push_back(QStringLiteral("font-weight: bold;"));
    return rules.join(QLatin1Char(' '));
}

GridLook gridLookOf(const GridStyleSheet* sheet, const CellFont& font) {
    GridLook look = GridLook::standard(hostAnsiCodePage());
    look.font = font;
    if (sheet == nullptr) return look;
    const Element& firstRows = sheet->oddRows.background ? sheet->oddRows : sheet->content;
    if (firstRows.background) look.contentBackground = toTColor(*firstRows.background);
    if (sheet->content.text) look.contentTextColor = toTColor(*sheet->content.text);
    if (sheet->evenRows.background) look.evenRowBackground = toTColor(*sheet->evenRows.background);
    if (sheet->header.background) look.headerBackground = toTColor(*sheet->header.background);
    if (sheet->header.text) look.headerTextColor = toTColor(*sheet->header.text);
    look.headerBold = sheet->header.bold;
    return look;
}

}  // namespace korvane::viewer
