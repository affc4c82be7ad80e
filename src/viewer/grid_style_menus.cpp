#include "viewer/grid_style_menus.h"

#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

#include "app/ini_file.h"
#include "app/process_context.h"
#include "viewer/grid_styles.h"
#include "viewer/viewer_messages.h"

namespace korvane::viewer {

namespace {

// The group's name carries the radio group number the styles have always had.
constexpr int kStyleRadioGroup = 66;

QString withoutAmpersands(QString caption) { return caption.remove(QLatin1Char('&')); }

}  // namespace

GridStyleMenus::GridStyleMenus(QTableView& grid, const Panels& panels, QObject* parent)
    : QObject(parent), grid_(grid), panels_(panels) {
    button_ = new QToolButton;
    button_->setObjectName(QStringLiteral("btn_Style"));
    button_->setToolTip(QStringLiteral("Change Table Colors Style"));
    button_->setPopupMode(QToolButton::InstantPopup);
    buttonMenu_ = new QMenu(button_);
    buttonMenu_->setObjectName(QStringLiteral("PopupMenuStyle"));
    button_->setMenu(buttonMenu_);
}

void GridStyleMenus::addMenusTo(QMenu& gridMenu) {
    gridSubmenu_ = gridMenu.addMenu(QStringLiteral("&Style"));
    gridSubmenu_->setObjectName(QStringLiteral("mi_GridStyle"));
    group_ = new QActionGroup(this);
    group_->setObjectName(QStringLiteral("StyleGroup%1").arg(kStyleRadioGroup));
    for (const GridStyleSheet& sheet : gridStyleSheets()) {
        for (QMenu* menu : {buttonMenu_, gridSubmenu_}) {
            QAction* entry = menu->addAction(sheet.caption);
            entry->setCheckable(true);
            group_->addAction(entry);
            connect(entry, &QAction::triggered, this, [this, entry] { choose(entry); });
        }
    }
    // As wide as the longest style's name: the buttons after it stay where they are.
    int widest = 0;
    for (const GridStyleSheet& sheet : gridStyleSheets()) {
        button_->setText(sheet.caption);
        widest = std::max(widest, button_->sizeHint().width());
    }
    button_->setText(QString());
    button_->setMinimumWidth(widest);
}

void GridStyleMenus::restore() {
    const QString saved = QString::fromStdString(
        iniReadString(messages::styleSection, processContext().iniFile, messages::activeKey, "none"));
    const QList<QAction*> entries = gridSubmenu_->actions();
    QAction* chosen = entries.isEmpty() ? nullptr : entries.first();
    for (QAction* entry : entries) {
        if (entry->text() == saved) chosen = entry;
    }
    if (chosen != nullptr) choose(chosen);
}

void GridStyleMenus::save() const {
    iniWriteString(messages::styleSection, processContext().iniFile, messages::activeKey, button_->text().toStdString());
}

void GridStyleMenus::choose(QAction* entry) {
    const GridStyleSheet* sheet = findStyleSheet(withoutAmpersands(entry->text()));
    if (sheet == nullptr) return;
    sheet_ = sheet;
    entry->setChecked(true);
    button_->setText(sheet->caption);
    apply();
}

void GridStyleMenus::apply() {
    if (sheet_ == nullptr) return;
    grid_.setStyleSheet(tableViewStyleText(*sheet_));
    grid_.setAlternatingRowColors(sheet_->evenRows.background.has_value());
    panels_.groupByBox.setStyleSheet(panelStyleText(sheet_->groupByBox));
    panels_.footer.setStyleSheet(panelStyleText(sheet_->footer));
    panels_.preview.setStyleSheet(panelStyleText(sheet_->preview));
    panels_.groupRow.setStyleSheet(panelStyleText(sheet_->groupRows));
}

}  // namespace korvane::viewer
