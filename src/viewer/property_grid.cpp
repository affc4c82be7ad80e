#include "viewer/property_grid.h"

#include <algorithm>
#include <stdexcept>

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include "viewer/list_styles.h"
#include "viewer/value_wrap.h"

namespace korvane::viewer {

namespace {
constexpr int captionColumn = 0;
constexpr int valueColumn = 1;
constexpr int rowHeaderWidth = 141;
constexpr int maxValueLines = 5;
constexpr int textMargin = 3;

// Values wrap between words, and a long path after its delimiters, so that it fills the lines
// the column has (up to five, the last ending in an ellipsis) instead of being cut after its
// first word-less stretch.
class ValueDelegate : public QStyledItemDelegate {
public:
    explicit ValueDelegate(QTreeWidget& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        const QString text = plain.text;
        plain.text.clear();
        const QWidget* view = option.widget;
        QStyle* style = view != nullptr ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, view);
        const QRect area = option.rect.adjusted(textMargin, 1, -textMargin, -1);
        painter->save();
        painter->setPen(plain.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                    : QPalette::Text));
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, wrapped(text, option.fontMetrics, area.width()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const int width = grid_.columnWidth(valueColumn) - 2 * textMargin;
        const QString text = wrapped(index.data().toString(), option.fontMetrics, width);
        const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
        size.setHeight(std::max(size.height(), lines * option.fontMetrics.lineSpacing() + 4));
        return size;
    }

private:
    static QString wrapped(const QString& text, const QFontMetrics& metrics, int width) {
        return wrapValueText(text, metrics, width, maxValueLines);
    }

    const QTreeWidget& grid_;
};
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
    setItemDelegateForColumn(valueColumn, new ValueDelegate(*this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // values wrap to the panel's width
    // Wrapped values take as many lines as the new width needs.
    connect(header(), &QHeaderView::sectionResized, this, [this] { scheduleDelayedItemsLayout(); });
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
    item->setBackground(captionColumn, QColor::fromRgb(kRowHeaderBackground));
    item->setForeground(captionColumn, QColor::fromRgb(kRowHeaderText));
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

void PropertyGrid::clearValues() {
    for (QTreeWidgetItem* item : std::as_const(rows_)) {
        item->setText(valueColumn, QString());
        item->setToolTip(valueColumn, QString());
    }
}

QString PropertyGrid::valueText(const QString& caption) const { return row(caption)->text(valueColumn); }

bool PropertyGrid::hasRow(const QString& caption) const { return rows_.contains(caption); }

QTreeWidgetItem* PropertyGrid::row(const QString& caption) const {
    QTreeWidgetItem* item = rows_.value(caption);
    if (item == nullptr) throw std::logic_error("PropertyGrid: no row " + caption.toStdString());
    return item;
}

}  // namespace korvane::viewer
