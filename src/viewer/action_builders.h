#pragma once

#include <string_view>

#include <QList>
#include <QString>

class QAction;
class QMenu;
class QObject;
class QWidget;

namespace korvane::viewer {

// Builders the window and its data page share for their actions and popup menus.

QAction* namedAction(QObject* owner, std::string_view objectName, const QString& caption);
// An action with a hint, shown as its tool tip and in the status bar.
QAction* hintedAction(QObject* owner, const char* objectName, const QString& caption, const QString& hint);
// A hinted action with a check mark, initially set as checked says.
QAction* switchAction(QObject* owner, const char* objectName, const QString& caption, const QString& hint,
                      bool checked);

// Adds the "&Send To ..." submenu with entries to popup; returns the submenu.
QMenu* addSendToMenu(QMenu& popup, const QList<QAction*>& entries);
// Shows menu where widget is right-clicked.
void popupOnRightClick(QWidget& widget, QMenu& menu);

}  // namespace korvane::viewer
