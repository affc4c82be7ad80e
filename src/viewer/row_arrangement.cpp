#include "viewer/row_arrangement.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTableView>

#include "loading/memory_table.h"
#include "viewer/background_job.h"
#include "viewer/column_texts.h"
#include "viewer/layout_worker.h"
#include "viewer/memory_table_model.h"

namespace korvane::viewer {

namespace {

// The values a column's filter lists; a column of more distinct texts lists its first ones.
constexpr std::size_t kListedValues = 5000;
// A group row's box: each level is indented this far, and a click this far past the
// indent still hits the box.
constexpr int kGroupIndent = 16;
constexpr int kBoxReach = 4;
// Group rows beyond this many are not spanned: each span costs the view a search.
constexpr std::size_t kSpannedGroupRows = 5000;

}  // namespace

RowArrangement::RowArrangement(QTableView& grid, MemoryTableModel& model, QObject* parent)
    : QObject(parent), grid_(grid), model_(model), viewport_(grid.viewport()) {
    worker_ = new LayoutWorker(this);
    connect(worker_, &LayoutWorker::built, this, &RowArrangement::showBuilt);
    connect(&model_, &QAbstractItemModel::modelReset, this, &RowArrangement::forgetTable);
    connect(&model_, &QObject::destroyed, this, [this] { modelGone_ = true; });
    grid_.installEventFilter(this);
    grid_.viewport()->installEventFilter(this);
    connect(&model_, &QAbstractItemModel::rowsInserted, this, &RowArrangement::spanGroupRows);
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, &RowArrangement::spanGroupRows);
    connect(&model_, &QAbstractItemModel::modelReset, this, &RowArrangement::spanGroupRows);
}

void RowArrangement::spanGroupRows() {
    grid_.clearSpans();
    if (!model_.layout() || !model_.layout()->grouped()) return;
    const int columns = model_.columnCount();
    for (const int row : model_.layout()->groupRows(kSpannedGroupRows)) grid_.setSpan(row, 0, 1, columns);
}

bool RowArrangement::setGroupRow(int row, int expanded) {
    if (row < 0 || !model_.isGroupRow(row)) return false;
    const bool now = model_.index(row, 0).data(MemoryTableModel::GroupExpandedRole).toBool();
    model_.setGroupExpanded(row, expanded < 0 ? !now : expanded != 0);
    return true;
}

bool RowArrangement::eventFilter(QObject* watched, QEvent* event) {
    if (modelGone_ || !model_.layout() || !model_.layout()->grouped()) return QObject::eventFilter(watched, event);
    if (watched == viewport_ &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        const int row = grid_.rowAt(at.y());
        if (row < 0 || !model_.isGroupRow(row) || mouse->button() != Qt::LeftButton) return false;
        const int level = model_.index(row, 0).data(MemoryTableModel::GroupLevelRole).toInt();
        const int x = at.x() + grid_.horizontalHeader()->offset();
        if (event->type() == QEvent::MouseButtonPress && x > (level + 1) * kGroupIndent + kBoxReach) return false;
        grid_.setCurrentIndex(model_.index(row, grid_.currentIndex().isValid() ? grid_.currentIndex().column() : 1));
        return setGroupRow(row, -1);
    }
    if (watched == &grid_ && event->type() == QEvent::KeyPress) {
        const int row = grid_.currentIndex().row();
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Plus:
            case Qt::Key_Right: return setGroupRow(row, 1);
            case Qt::Key_Minus:
            case Qt::Key_Left: return setGroupRow(row, 0);
            case Qt::Key_Return:
            case Qt::Key_Enter: return setGroupRow(row, -1);
            default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Another table: the column filters and the groups named the last one's columns. The filter
// text stays and filters the new table once it shows.
void RowArrangement::forgetTable() {
    // The table the worker reads is about to be filled anew, or has been.
    worker_->waitForNone();
    values_.clear();
    if (!std::exchange(keepThroughNextTable_, false)) {
        filters_.clear();
        groupColumns_.clear();
        sortKeys_.clear();
    }
    const bool anyArrangement = !text_.isEmpty() || !filters_.empty() || !groupColumns_.empty() || !sortKeys_.empty();
    if (model_.table() != nullptr && anyArrangement) {
        applyInBackground();
    } else {
        emit arranged();
    }
}

void RowArrangement::setText(const QString& text) {
    if (text == text_ && !textHeld_) return;
    text_ = text;
    values_.clear();
    textHeld_ = false;
    applyInBackground();
}

void RowArrangement::holdText() {
    if (!worker_->running()) return;
    worker_->cancel();
    textHeld_ = true;
}

bool RowArrangement::filtering() const { return worker_->running(); }

void RowArrangement::setFilter(const ColumnFilter& filter) {
    const std::map<int, ColumnFilter> before = filters_;
    values_.clear();
    if (filter.empty()) {
        filters_.erase(filter.column);
    } else {
        filters_[filter.column] = filter;
    }
    apply();
    if (lastCancelled_) filters_ = before;
}

const ColumnFilter* RowArrangement::filterOf(int column) const {
    const auto found = filters_.find(column);
    return found != filters_.end() ? &found->second : nullptr;
}

void RowArrangement::clearFilters() {
    if (filters_.empty() && text_.isEmpty()) return;
    values_.clear();
    filters_.clear();
    text_.clear();
    apply();
}

void RowArrangement::setGroupColumns(const std::vector<int>& columns) {
    const std::vector<int> before = groupColumns_;
    groupColumns_ = columns;
    apply();
    if (lastCancelled_) groupColumns_ = before;
}

void RowArrangement::setSortKeys(const std::vector<SortKey>& keys) {
    const std::vector<SortKey> before = sortKeys_;
    sortKeys_ = keys;
    apply();
    if (lastCancelled_) sortKeys_ = before;
}

void RowArrangement::groupBy(int column, int position) {
    if (column <= 0 || column >= model_.columnCount()) return;
    std::vector<int> columns = groupColumns_;
    std::erase(columns, column);
    position = std::clamp(position, 0, static_cast<int>(columns.size()));
    columns.insert(columns.begin() + position, column);
    setGroupColumns(columns);
}

void RowArrangement::ungroup(int column) {
    std::vector<int> columns = groupColumns_;
    std::erase(columns, column);
    setGroupColumns(columns);
}

const ColumnValues& RowArrangement::valuesOf(int column) {
    const auto found = values_.find(column);
    if (found != values_.end()) return found->second;
    ColumnValues read;
    BuildProgress progress;
    // The counts are of the records the other filters keep; the column's own filter is what
    // the list is there to change.
    RowRequest others = request();
    others.groupColumns.clear();
    others.sortKeys.clear();
    std::erase_if(others.filters, [column](const ColumnFilter& filter) { return filter.column == column; });
    const QScopedValueRollback busy(busy_, true);
    const bool done = model_.table() != nullptr &&
                      runInBackground(grid_.window(), QStringLiteral("Reading the column's values..."), progress, [&] {
                          if (!others.filtering()) {
                              read = readColumnValues(*model_.table(), column, nullptr, kListedValues, progress);
                              return;
                          }
                          const std::unique_ptr<RowLayout> kept = RowLayout::build(*model_.table(), others, progress);
                          if (kept != nullptr) {
                              read = readColumnValues(*model_.table(), column, &kept->records(), kListedValues, progress);
                          }
                      });
    if (!done) {
        static const ColumnValues none;
        return none;
    }
    return values_[column] = std::move(read);
}

// The filter text looks through the columns the grid shows.
RowRequest RowArrangement::request() const {
    RowRequest request;
    request.text = text_;
    for (int column = 1; column < model_.columnCount(); ++column) {
        if (!grid_.isColumnHidden(column)) request.textColumns.push_back(column);
    }
    for (const auto& entry : filters_) request.filters.push_back(entry.second);
    request.groupColumns = groupColumns_;
    request.sortKeys = sortKeys_;
    request.collation = systemCollation();
    return request;
}

// The filter text's rows: the grid goes on showing the last ones until they are ready.
void RowArrangement::applyInBackground() {
    if (busy_) {
        QMetaObject::invokeMethod(this, &RowArrangement::applyInBackground, Qt::QueuedConnection);
        return;
    }
    if (model_.table() == nullptr) return;
    const RowRequest wanted = request();
    if (wanted.empty()) {
        worker_->cancel();
        model_.setLayout(nullptr);
        emit arranged();
        return;
    }
    worker_->start(*model_.table(), wanted);
    emit arranging();
}

void RowArrangement::showBuilt() {
    if (model_.table() == nullptr) return;
    model_.setLayout(worker_->takeLayout());
    emit arranged();
}

void RowArrangement::apply() {
    lastCancelled_ = false;
    if (busy_) {
        // A change made while the rows are laid out is laid out after them.
        QMetaObject::invokeMethod(this, &RowArrangement::apply, Qt::QueuedConnection);
        return;
    }
    if (model_.table() == nullptr) return;
    // These rows take the filter text in too: rows still being laid out for it would be older.
    worker_->waitForNone();
    textHeld_ = false;
    const RowRequest request = this->request();
    if (request.empty()) {
        model_.setLayout(nullptr);
        emit arranged();
        return;
    }
    std::unique_ptr<RowLayout> layout;
    BuildProgress progress;
    const QScopedValueRollback busy(busy_, true);
    const QString label = !request.groupColumns.empty() ? QStringLiteral("Grouping the rows...")
                          : !request.sortKeys.empty()   ? QStringLiteral("Sorting the rows...")
                                                        : QStringLiteral("Filtering the rows...");
    if (!runInBackground(grid_.window(), label, progress,
                         [&] { layout = RowLayout::build(*model_.table(), request, progress); }) ||
        layout == nullptr) {
        lastCancelled_ = true;
        return;
    }
    model_.setLayout(std::move(layout));
    emit arranged();
}

}  // namespace korvane::viewer
