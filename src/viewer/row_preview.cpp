#include "viewer/row_preview.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

#include "loading/memory_table.h"
#include "viewer/action_builders.h"
#include "viewer/ansi_text.h"
#include "viewer/memory_table_model.h"

namespace korvane::viewer {

namespace {

constexpr int kMaxLines = 8;

}  // namespace

RowPreview::RowPreview(const QTableView& grid, const MemoryTableModel& model, const MemoryTable& table, QWidget& page)
    : QObject(&page), grid_(grid), model_(model), table_(table) {
    showAction_ = switchAction(this, "actPreview", QStringLiteral("Show &Preview"),
                               QStringLiteral("Display the preview section for each row"), false);
    showAction_->setEnabled(false);
    connect(showAction_, &QAction::triggered, this, &RowPreview::flipPanel);

    columnButton_ = new QToolButton;
    columnButton_->setObjectName(QStringLiteral("btn_preview"));
    columnButton_->setText(QStringLiteral("Column In Preview "));
    columnButton_->setPopupMode(QToolButton::InstantPopup);
    columnMenu_ = new QMenu(columnButton_);
    columnMenu_->setObjectName(QStringLiteral("PopupMenuPriview"));
    columnButton_->setMenu(columnMenu_);

    panel_ = new QLabel(&page);
    panel_->setObjectName(QStringLiteral("preview"));
    panel_->setWordWrap(true);
    panel_->setMargin(4);
    panel_->setTextFormat(Qt::PlainText);
    panel_->setMaximumHeight(grid_.fontMetrics().lineSpacing() * kMaxLines + 8);
    panel_->hide();

    connect(grid_.selectionModel(), &QItemSelectionModel::currentRowChanged, this, &RowPreview::showText);
    connect(&model_, &QAbstractItemModel::modelReset, this, &RowPreview::fillColumnMenu);
}

void RowPreview::flipPanel() {
    panel_->setVisible(panel_->isHidden());
    showAction_->setChecked(!panel_->isHidden());
    showText();
}

void RowPreview::fillColumnMenu() {
    columnMenu_->clear();
    bool hasMemo = false;
    if (model_.table() != nullptr) {
        for (int field = 1; field < table_.fieldCount(); ++field) {
            if (table_.fields(field).dataType() != FieldType::Memo) continue;
            hasMemo = true;
            QAction* entry = columnMenu_->addAction(fromHostAnsi(table_.fields(field).fieldName()));
            connect(entry, &QAction::triggered, this, [this, entry] { chooseColumn(entry); });
        }
    }
    showAction_->setEnabled(hasMemo);
    if (!hasMemo) {
        column_ = -1;
        panel_->hide();
        showAction_->setChecked(false);
    }
}

void RowPreview::chooseColumn(const QAction* entry) {
    if (!table_.active() || model_.table() == nullptr) return;
    QString name = entry->text();
    if (name.startsWith(QLatin1Char('&'))) name.remove(0, 1);
    for (int column = 1; column < model_.columnCount(); ++column) {
        if (model_.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() == name) column_ = column;
    }
    panel_->show();
    showAction_->setChecked(true);
    showText();
}

void RowPreview::showText() {
    if (panel_->isHidden() || column_ < 0) return;
    const QModelIndex current = grid_.currentIndex();
    panel_->setText(current.isValid() ? model_.index(current.row(), column_).data().toString() : QString());
}

}  // namespace korvane::viewer
