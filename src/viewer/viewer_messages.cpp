#include "viewer/viewer_messages.h"

namespace korvane::viewer::messages {

QString unsupportedTableText(const QString& tablePath) {
    return tablePath + QStringLiteral("\n\n") + QLatin1String(unsupportedDatabaseFile);
}

QString tableCountText(qsizetype count) { return QString::number(count) + QStringLiteral(" tables"); }

QString loggedClassName(const QString& className) {
    for (const LoggedClassName& entry : loggedClassNames) {
        if (className == QLatin1String(entry.className)) return QLatin1String(entry.loggedAs);
    }
    return className;
}

}  // namespace korvane::viewer::messages
