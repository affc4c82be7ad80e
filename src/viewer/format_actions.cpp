#include "viewer/format_actions.h"

#include <QAction>

#include "viewer/action_builders.h"

namespace korvane::viewer {

QList<QAction*> formatActions(QObject* owner, FormatEntries entries,
                              const std::function<void(const ExportFormatInfo& format)>& exportAs) {
    QList<QAction*> actions;
    for (const ExportFormatInfo& format : exportFormats()) {
        if (entries == FormatEntries::Panel && format.kind != FormatKind::Display) continue;
        QAction* action =
            namedAction(owner, entries == FormatEntries::Grid ? format.gridActionName : format.panelActionName,
                        QString::fromUtf8(format.caption.data(), static_cast<qsizetype>(format.caption.size())));
        QObject::connect(action, &QAction::triggered, owner, [exportAs, &format] { exportAs(format); });
        actions.append(action);
    }
    return actions;
}

}  // namespace korvane::viewer
