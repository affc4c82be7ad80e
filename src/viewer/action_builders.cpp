#include "viewer/action_builders.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace korvane::viewer {

QAction* namedAction(QObject* owner, std::string_view objectName, const QString& caption) {
    auto* action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(objectName.data(), static_cast<qsizetype>(objectName.size())));
    return action;
}

QAction* hintedAction(QObject* owner, const char* objectName, const QString& caption, const QString& hint) {
    QAction* action = namedAction(owner, objectName, caption);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    return action;
}

QAction* switchAction(QObject* owner, const char* objectName, const QString& caption, const QString& hint,
                      bool checked) {
    QAction* action = hintedAction(owner, objectName, caption, hint);
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

QMenu* addSendToMenu(QMenu& popup, const QList<QAction*>& entries) {
    QMenu* sendTo = popup.addMenu(QStringLiteral("&Send To ..."));
    for (QAction* entry : entries) sendTo->addAction(entry);
    return sendTo;
}

void popupOnRightClick(QWidget& widget, QMenu& menu) {
    widget.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&widget, &QWidget::customContextMenuRequested, &menu,
                     [&widget, &menu](const QPoint& at) { menu.popup(widget.mapToGlobal(at)); });
}

}  // namespace korvane::viewer
