#include "viewer/combo_recent_list.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace korvane::viewer {

int ComboRecentList::itemCount() const { return box_.count(); }

std::string ComboRecentList::item(int index) const { return box_.itemText(index).toStdString(); }

void ComboRecentList::addItem(const std::string& value) {
    const QString entry = QString::fromStdString(value);
    if (box_.findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) return;
    const QString shown = box_.currentText();
    const QSignalBlocker blocker(&box_);
    box_.addItem(entry);
    box_.setCurrentIndex(-1);
    box_.setEditText(shown);
}

std::string ComboRecentList::text() const { return box_.currentText().toStdString(); }

void ComboRecentList::setText(const std::string& value) { box_.setEditText(QString::fromStdString(value)); }

}  // namespace korvane::viewer
