#include "viewer/property_grid.h"

#include <algorithm>
#include <stdexcept>

#include <QHeaderView>

namespace korvane::viewer {

namespace {
constexpr int captionColumn = 0;
constexpr int valueColumn = 1;
constexpr int rowHeaderWidth = 141;
}  // namespace

PropertyGrid::PropertyGrid(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(false);
    setTextElideMode(Qt::ElideRight);
    setWordWrap(true);
    setIndentation(12);
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(captionColumn, QHeaderView::Interactive);
    setColumnWidth(captionColumn, rowHeaderWidth);
}

void PropertyGrid::addCategory(const QString& caption) {
    lastCategory_ = new QTreeWidgetItem(this, QStringList{caption});
    QFont bold = lastCategory_->font(captionColumn);
    bold.setBold(true);
    lastCategory_->setFont(captionColumn, bold);
    lastCategory_->setFirstColumnSpanned(true);
    lastCategory_->setFlags(Qt::ItemIsEnabled);
    lastCategory_->setExpanded(true);
}

void PropertyGrid::addRow(const QString& caption) {
    if (lastCategory_ == nullptr) throw std::logic_error("PropertyGrid: row added before any category");
    auto* item = new QTreeWidgetItem(lastCategory_, QStringList{caption, QString()});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    rows_.insert(caption, item);
}

void PropertyGrid::fitCaptionColumn() {
    expandAll();
    resizeColumnToContents(captionColumn);
    setColumnWidth(captionColumn, std::max(rowHeaderWidth, columnWidth(captionColumn)));
}

void PropertyGrid::setRowHidden(const QString& caption, bool hidden) { row(caption)->setHidden(hidden); }

void PropertyGrid::setText(const QString& caption, const QString& value) {
    QTreeWidgetItem* item = row(caption);
    item->setText(valueColumn, value);
    item->setToolTip(valueColumn, value);
}

void PropertyGrid::setInteger(const QString& caption, long long value) {
    setText(caption, QString::number(value));
}

void PropertyGrid::setBoolean(const QString& caption, bool value) {
    setText(caption, value ? QStringLiteral("True") : QStringLiteral("False"));
}

QString PropertyGrid::valueText(const QString& caption) const { return row(caption)->text(valueColumn); }

bool PropertyGrid::hasRow(const QString& caption) const { return rows_.contains(caption); }

QTreeWidgetItem* PropertyGrid::row(const QString& caption) const {
    QTreeWidgetItem* item = rows_.value(caption);
    if (item == nullptr) throw std::logic_error("PropertyGrid: no row " + caption.toStdString());
    return item;
}

}  // namespace korvane::viewer
