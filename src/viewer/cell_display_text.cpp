#include "viewer/cell_display_text.h"

#include <string>

#include "export/cell_text.h"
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

}  // namespace korvane::viewer
