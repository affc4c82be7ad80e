#include "viewer/viewer_messages.h"

namespace korvane::viewer::messages {

QString unsupportedTableText(const QString& tablePath) {
    return tablePath + QStringLiteral("\n\n") + QLatin1String(unsupportedDatabaseFile);
}

QString tableCountText(qsizetype count) { return QString::number(count) + QStringLiteral(" tables"); }

}  // namespace korvane::viewer::messages
