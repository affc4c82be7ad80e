#include "viewer/export_button.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QToolButton>

namespace korvane::viewer {

namespace {

QString withoutMnemonic(QString caption) { return caption.remove(QLatin1Char('&')); }

}  // namespace

ExportButton::ExportButton(QWidget* parent) : QObject(parent) {
    button_ = new QToolButton(parent);
    button_->setObjectName(QStringLiteral("btn_Export"));
    button_->setText(QStringLiteral("Export"));
    button_->setPopupMode(QToolButton::MenuButtonPopup);
    menu_ = new QMenu(button_);
    menu_->setObjectName(QStringLiteral("PopupMenuExport"));
    button_->setMenu(menu_);
    connect(button_, &QToolButton::clicked, this, [this] {
        if (repeated_ != nullptr) repeated_->trigger();
    });
}

void ExportButton::setEntries(const QList<QAction*>& entries) {
    menu_->clear();
    auto* group = new QActionGroup(menu_);
    for (QAction* entry : entries) {
        QAction* copy = menu_->addAction(entry->icon(), entry->text());
        copy->setObjectName(entry->objectName() + QStringLiteral("_Export"));
        copy->setCheckable(true);
        group->addAction(copy);
        // The copy is enabled whenever its entry is.
        copy->setEnabled(entry->isEnabled());
        connect(entry, &QAction::enabledChanged, copy, &QAction::setEnabled);
        connect(copy, &QAction::triggered, this, [this, entry, copy] {
            repeat(entry, copy);
            entry->trigger();
        });
    }
    if (!entries.isEmpty()) repeat(entries.front(), menu_->actions().front());
}

void ExportButton::repeat(QAction* entry, QAction* copy) {
    repeated_ = entry;
    copy->setChecked(true);
    button_->setToolTip(QStringLiteral("Export: %1").arg(withoutMnemonic(entry->text())));
}

}  // namespace korvane::viewer
