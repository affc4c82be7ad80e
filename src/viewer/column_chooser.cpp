#include "viewer/column_chooser.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace korvane::viewer {

ColumnChooser::ColumnChooser(QTableView& grid, QWidget* parent) : QDialog(parent), grid_(grid) {
    setObjectName(QStringLiteral("columnCustomizationForm"));
    setWindowTitle(QStringLiteral("Customization"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("columnList"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("closeButton"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        grid_.setColumnHidden(item->data(Qt::UserRole).toInt(), item->checkState() != Qt::Checked);
    });
}

// Column 0 is the record number, which the grid never shows.
void ColumnChooser::fill() {
    const QSignalBlocker quiet(list_);
    list_->clear();
    const QAbstractItemModel& model = *grid_.model();
    for (int column = 1; column < model.columnCount(); ++column) {
        auto* item = new QListWidgetItem(model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), list_);
        item->setData(Qt::UserRole, column);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(grid_.isColumnHidden(column) ? Qt::Unchecked : Qt::Checked);
    }
}

}  // namespace korvane::viewer
