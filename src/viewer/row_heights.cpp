#include "viewer/row_heights.h"

#include <algorithm>

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

#include "viewer/memory_table_model.h"

namespace korvane::viewer {

namespace {

constexpr int kMaxTextLines = 8;
// Rows get this much room beyond their text.
constexpr int kRowPadding = 6;
// Rounds of measuring the rows a scroll back to the end or to the current row brought into
// sight after others grew.
constexpr int kFitPasses = 4;

// The options the grid draws a cell of row and column with, as a table view makes them for
// its own measures, with the column's width to wrap the text in.
QStyleOptionViewItem cellOption(const QTableView& grid, int row, int column) {
    QStyleOptionViewItem option;
    option.initFrom(&grid);
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    option.font = grid.font();
    option.fontMetrics = grid.fontMetrics();
    const int icon = grid.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &grid);
    option.decorationSize = grid.iconSize().isValid() ? grid.iconSize() : QSize(icon, icon);
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.decorationAlignment = Qt::AlignCenter;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = grid.textElideMode();
    option.showDecorationSelected = true;
    if (grid.wordWrap()) option.features = QStyleOptionViewItem::WrapText;
    option.locale = grid.locale();
    option.locale.setNumberOptions(QLocale::OmitGroupSeparator);
    option.widget = &grid;
    const int width = grid.columnWidth(column) - (grid.showGrid() ? 1 : 0);
    option.rect = QRect(0, 0, std::max(width, 1), std::max(grid.rowHeight(row), 1));
    return option;
}

}  // namespace

RowHeights::RowHeights(QTableView& grid, const MemoryTableModel& model, QObject* parent)
    : QObject(parent), grid_(grid), model_(model), gridObject_(&grid), viewport_(grid.viewport()) {
    connect(grid_.verticalScrollBar(), &QScrollBar::valueChanged, this, &RowHeights::fitRowsInSight);
    connect(grid_.horizontalHeader(), &QHeaderView::sectionResized, this, &RowHeights::fitSoon);
    connect(&model_, &QAbstractItemModel::modelReset, this, &RowHeights::fitSoon);
    connect(&model_, &QAbstractItemModel::layoutChanged, this, &RowHeights::fitSoon);
    connect(&model_, &QAbstractItemModel::rowsInserted, this, &RowHeights::fitSoon);
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, &RowHeights::fitSoon);
    connect(&model_, &QAbstractItemModel::dataChanged, this, &RowHeights::fitSoon);
    grid_.viewport()->installEventFilter(this);
    grid_.installEventFilter(this);
}

void RowHeights::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled_) {
        grid_.verticalHeader()->reset();  // back to one line per row
        return;
    }
    fitRowsInSight();
}

// A grid whose viewport grows shows more rows; a new font or style gives every row another
// height.
// Only the pointers are compared: a grid going away still sends its last events here.
bool RowHeights::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((watched == viewport_ && type == QEvent::Resize) ||
        (watched == gridObject_ && (type == QEvent::FontChange || type == QEvent::StyleChange))) {
        fitSoon();
    }
    return QObject::eventFilter(watched, event);
}

void RowHeights::fitSoon() {
    if (!enabled_ || pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            pending_ = false;
            fitRowsInSight();
        },
        Qt::QueuedConnection);
}

// Rows that grow push others out of sight: a grid scrolled to its end, or showing its
// current row, is brought back to it, and the rows that come into sight are measured in turn.
void RowHeights::fitRowsInSight() {
    if (!enabled_ || fitting_ || model_.rowCount() == 0 || model_.columnCount() == 0) return;
    fitting_ = true;
    QScrollBar& bar = *grid_.verticalScrollBar();
    const bool atEnd = bar.value() == bar.maximum() && bar.maximum() > 0;
    const QPersistentModelIndex current = grid_.currentIndex();
    const bool currentInSight = current.isValid() && grid_.visualRect(current).intersects(grid_.viewport()->rect());
    for (int pass = 0; pass < kFitPasses && fitFromTop(); ++pass) {
        grid_.doItemsLayout();
        const int before = bar.value();
        if (atEnd) {
            bar.setValue(bar.maximum());
        } else if (currentInSight && current.isValid()) {
            grid_.scrollTo(current);
        }
        if (bar.value() == before) break;
    }
    fitting_ = false;
}

// The rows in sight before and after: those a scroll back to the end finds there are
// measured with the others. Where the rows lie is worked out from their heights alone:
// asking the grid between two resizes would place every row of the table anew.
bool RowHeights::fitFromTop() {
    const int first = std::max(grid_.rowAt(0), 0);
    const int viewportHeight = grid_.viewport()->height();
    const int top = grid_.rowViewportPosition(first);
    int before = top;
    int after = top;
    QHeaderView& rows = *grid_.verticalHeader();
    bool changed = false;
    rows.setUpdatesEnabled(false);
    for (int row = first; row < model_.rowCount() && (row == first || before < viewportHeight || after < viewportHeight);
         ++row) {
        if (grid_.isRowHidden(row)) continue;
        const int old = rows.sectionSize(row);
        const int height = rowHeight(row);
        if (old != height) {
            rows.resizeSection(row, height);
            changed = true;
        }
        before += old;
        after += height;
    }
    rows.setUpdatesEnabled(true);
    if (changed) grid_.viewport()->update();
    return changed;
}

int RowHeights::rowHeight(int row) const {
    const int lineHeight = grid_.fontMetrics().height() + kRowPadding;
    // A row keeps at least the grid's own height, which makes room for a preview under it.
    const int least = std::max(grid_.verticalHeader()->defaultSectionSize(), lineHeight);
    const int extra = least - lineHeight;
    const int lineLimit = grid_.fontMetrics().lineSpacing() * kMaxTextLines + kRowPadding + extra;
    // Pictures show at their own size, as far as the grid's height allows.
    const int pictureLimit = std::max(lineLimit, grid_.viewport()->height() - kRowPadding);
    if (model_.isGroupRow(row)) return least;
    int height = least;
    const QHeaderView& columns = *grid_.horizontalHeader();
    for (int column = 0; column < model_.columnCount(); ++column) {
        if (columns.isSectionHidden(column) || grid_.columnWidth(column) <= 0) continue;
        height = std::max(height, cellHeight(row, column, lineLimit, pictureLimit));
    }
    return height;
}

int RowHeights::cellHeight(int row, int column, int lineLimit, int pictureLimit) const {
    const QModelIndex index = model_.index(row, column);
    const bool picture = index.data(Qt::DecorationRole).isValid();
    // Most cells hold a line that fits their column: they need no laying out.
    if (!picture) {
        const QString text = index.data(Qt::DisplayRole).toString();
        const int margins = 2 * (grid_.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid_) + 1) + 3;
        if (!text.contains(QLatin1Char('\n')) &&
            grid_.fontMetrics().horizontalAdvance(text) <= grid_.columnWidth(column) - margins) {
            return 0;
        }
    }
    QAbstractItemDelegate* delegate = grid_.itemDelegateForIndex(index);
    if (delegate == nullptr) return 0;
    const int hint = delegate->sizeHint(cellOption(grid_, row, column), index).height() + (grid_.showGrid() ? 1 : 0);
    return std::min(hint, picture ? pictureLimit : lineLimit);
}

}  // namespace korvane::viewer
