#include "viewer/cell_display_text.h"

#include <string>

#include "export/cell_text.h"
#include "loading/memory_table.h"
#include "viewer/ansi_text.h"

namespace korvane::viewer {

QString displayText(const Cell& cell) {
    switch (cell.kind) {
        case CellKind::Text: return QString::fromUtf8(cell.text.data(), static_cast<qsizetype>(cell.text.size()));
        case CellKind::Integer:
        case CellKind::Float: {
            std::string text;
            appendNumberText(text, cell);
            return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
        }
        case CellKind::Image:
            return QStringLiteral("(%1)").arg(
                QLatin1String(cell.image.extension.data(), static_cast<qsizetype>(cell.image.extension.size())));
        case CellKind::Empty: break;
    }
    return {};
}

QString displayText(const Cell& cell, int decimals) {
    if (cell.kind != CellKind::Float || decimals < 0) return displayText(cell);
    Cell fixed = cell;
    fixed.decimals = decimals;
    return displayText(fixed);
}

int declaredDecimals(const MemoryTable& table, int field) {
    if (field < 1 || static_cast<std::size_t>(field) > table.fieldDefs().size()) return -1;
    const FieldDef& def = table.fieldDefs()[static_cast<std::size_t>(field - 1)];
    return def.dataType == FieldType::Float && def.precision > 0 ? def.precision : -1;
}

}  // namespace korvane::viewer
