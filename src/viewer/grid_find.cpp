#include "viewer/grid_find.h"

#include <algorithm>
#include <limits>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

#include "loading/memory_table.h"
#include "viewer/action_builders.h"
#include "viewer/background_job.h"
#include "viewer/cell_search.h"
#include "viewer/memory_table_model.h"
#include "viewer/row_layout.h"
#include "viewer/viewer_messages.h"

namespace korvane::viewer {

namespace {

constexpr int kAllColumns = -1;

QToolButton* barButton(QWidget* parent, const char* objectName, const QString& caption) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setText(caption);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

GridFinder::GridFinder(QTableView& grid, MemoryTableModel& model, QWidget& page)
    : QObject(&page), grid_(grid), model_(model) {
    createActions(page);
    createBar(page);
    // Another table has other columns.
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] {
        fillColumns();
        status_->clear();
    });
}

void GridFinder::createActions(QWidget& page) {
    findAction_ = hintedAction(this, "actFind", QStringLiteral("&Find..."), QStringLiteral("Find text in the grid"));
    findAction_->setShortcut(QKeySequence::Find);
    findNextAction_ =
        hintedAction(this, "actFindNext", QStringLiteral("Find &Next"), QStringLiteral("Find the next cell that matches"));
    findNextAction_->setShortcut(QKeySequence(Qt::Key_F3));
    findPreviousAction_ = hintedAction(this, "actFindPrevious", QStringLiteral("Find &Previous"),
                                       QStringLiteral("Find the previous cell that matches"));
    findPreviousAction_->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    goToRecordAction_ = hintedAction(this, "actGoToRecord", QStringLiteral("&Go to Record..."),
                                     QStringLiteral("Go to the row of a record number"));
    goToRecordAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    for (QAction* action : {findAction_, findNextAction_, findPreviousAction_, goToRecordAction_}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        page.addAction(action);
    }
    connect(findAction_, &QAction::triggered, this, &GridFinder::showBar);
    connect(findNextAction_, &QAction::triggered, this, [this] {
        if (text_->text().isEmpty()) return showBar();
        find(false);
    });
    connect(findPreviousAction_, &QAction::triggered, this, [this] {
        if (text_->text().isEmpty()) return showBar();
        find(true);
    });
    connect(goToRecordAction_, &QAction::triggered, this, &GridFinder::askRecordNumber);
}

void GridFinder::createBar(QWidget& page) {
    bar_ = new QFrame(&page);
    bar_->setObjectName(QStringLiteral("findBar"));
    auto* layout = new QHBoxLayout(bar_);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(new QLabel(QStringLiteral("Find:"), bar_));
    text_ = new QLineEdit(bar_);
    text_->setObjectName(QStringLiteral("findText"));
    text_->setClearButtonEnabled(true);
    text_->installEventFilter(this);
    layout->addWidget(text_, 1);
    column_ = new QComboBox(bar_);
    column_->setObjectName(QStringLiteral("findColumn"));
    column_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    layout->addWidget(column_);
    matchCase_ = new QCheckBox(QStringLiteral("Match case"), bar_);
    matchCase_->setObjectName(QStringLiteral("findMatchCase"));
    layout->addWidget(matchCase_);
    wholeValue_ = new QCheckBox(QStringLiteral("Whole value"), bar_);
    wholeValue_->setObjectName(QStringLiteral("findWholeValue"));
    layout->addWidget(wholeValue_);
    QToolButton* next = barButton(bar_, "findNext", QStringLiteral("Next"));
    QToolButton* previous = barButton(bar_, "findPrevious", QStringLiteral("Previous"));
    layout->addWidget(next);
    layout->addWidget(previous);
    status_ = new QLabel(bar_);
    status_->setObjectName(QStringLiteral("findStatus"));
    layout->addWidget(status_, 1);
    QToolButton* close = barButton(bar_, "findClose", QStringLiteral("Close"));
    layout->addWidget(close);
    connect(next, &QToolButton::clicked, this, [this] { find(false); });
    connect(previous, &QToolButton::clicked, this, [this] { find(true); });
    connect(close, &QToolButton::clicked, this, [this] {
        bar_->hide();
        grid_.setFocus();
    });
    bar_->hide();
    fillColumns();
}

bool GridFinder::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            find((key->modifiers() & Qt::ShiftModifier) != 0);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            bar_->hide();
            grid_.setFocus();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// "All columns", then the columns the grid shows, in their shown order.
void GridFinder::fillColumns() {
    const int chosen = column_->currentIndex() >= 0 ? column_->currentData().toInt() : kAllColumns;
    const QSignalBlocker quiet(column_);
    column_->clear();
    column_->addItem(QStringLiteral("All columns"), kAllColumns);
    const QHeaderView& header = *grid_.horizontalHeader();
    for (int visual = 0; visual < header.count(); ++visual) {
        const int column = header.logicalIndex(visual);
        if (column <= 0 || grid_.isColumnHidden(column)) continue;
        column_->addItem(model_.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), column);
    }
    column_->setCurrentIndex(std::max(0, column_->findData(chosen)));
}

void GridFinder::showBar() {
    fillColumns();
    bar_->show();
    text_->setFocus();
    text_->selectAll();
}

std::size_t GridFinder::positionOfRow(int row) const {
    const RowLayout* layout = model_.layout();
    if (layout == nullptr || !layout->grouped()) return static_cast<std::size_t>(row);
    const RowLayout::Row at = layout->rowAt(row);
    const RowLayout::Group& group = layout->groups()[at.group];
    if (at.isGroup) return group.begin;
    return group.begin + static_cast<std::size_t>(row - (layout->rowOfGroup(at.group) + 1));
}

int GridFinder::rowOfPosition(std::size_t position) {
    const RowLayout* layout = model_.layout();
    if (layout == nullptr || !layout->grouped()) return static_cast<int>(position);
    const std::vector<RowLayout::Group>& groups = layout->groups();
    std::uint32_t first = 0;
    std::uint32_t count = layout->topGroups();
    std::uint32_t group = 0;
    for (;;) {
        const auto siblings = groups.begin() + first;
        const auto after = std::upper_bound(siblings, siblings + count, position,
                                            [](std::size_t p, const RowLayout::Group& g) { return p < g.begin; });
        group = static_cast<std::uint32_t>(std::max<std::ptrdiff_t>(after - groups.begin() - 1, first));
        if (!groups[group].expanded) model_.setGroupExpanded(layout->rowOfGroup(group), true);
        if (groups[group].childCount == 0) break;
        first = groups[group].firstChild;
        count = groups[group].childCount;
    }
    return layout->rowOfGroup(group) + 1 + static_cast<int>(position - groups[group].begin);
}

std::optional<std::size_t> GridFinder::positionOfRecord(std::size_t record) const {
    const RowLayout* layout = model_.layout();
    if (layout == nullptr) {
        return record < model_.totalRecordCount() ? std::optional<std::size_t>(record) : std::nullopt;
    }
    const std::vector<std::uint32_t>& records = layout->records();
    const auto found = std::find(records.begin(), records.end(), record);
    if (found == records.end()) return std::nullopt;
    return static_cast<std::size_t>(found - records.begin());
}

void GridFinder::showFound(int row, int column) {
    const QModelIndex index = model_.index(row, column);
    grid_.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    grid_.scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void GridFinder::tell(const QString& text) {
    status_->setText(text);
    emit reported(text);
}

bool GridFinder::find(bool backward) {
    if (model_.table() == nullptr || text_->text().isEmpty()) return false;
    std::vector<int> columns;
    const int chosen = column_->currentData().toInt();
    const QHeaderView& header = *grid_.horizontalHeader();
    for (int visual = 0; visual < header.count(); ++visual) {
        const int column = header.logicalIndex(visual);
        if (column <= 0 || grid_.isColumnHidden(column)) continue;
        if (chosen == kAllColumns || chosen == column) columns.push_back(column);
    }
    const RowLayout* layout = model_.layout();
    const SearchedRecords records{layout != nullptr ? &layout->records() : nullptr,
                                  layout != nullptr ? layout->records().size() : model_.totalRecordCount()};
    SearchStart start;
    const QModelIndex current = grid_.currentIndex();
    if (current.isValid()) {
        start.position = positionOfRow(current.row());
        if (!model_.isGroupRow(current.row())) {
            const int shownAt = header.visualIndex(current.column());
            for (const int column : columns) {
                if (header.visualIndex(column) < shownAt) ++start.before;
                if (header.visualIndex(column) <= shownAt) ++start.after;
            }
        }
    } else if (backward) {
        start.position = records.count > 0 ? records.count - 1 : 0;
        start.before = start.after = columns.size();
    }
    const CellQuery query{text_->text(), matchCase_->isChecked(), wholeValue_->isChecked()};
    // The table the grid shows: while a table loads, its first records.
    if (model_.table() == nullptr) return false;
    const MemoryTable& shown = *model_.table();
    std::optional<CellHit> hit;
    BuildProgress progress;
    if (!runInBackground(grid_.window(), QStringLiteral("Finding..."), progress, [&] {
            hit = findCell(shown, records, columns, query, start, backward, progress);
        })) {
        return false;
    }
    if (!hit) {
        tell(QLatin1String(messages::notFound));
        return false;
    }
    const std::size_t record = records.records != nullptr ? (*records.records)[hit->position] : hit->position;
    showFound(rowOfPosition(hit->position), columns[hit->column]);
    tell(messages::foundText(record + 1, hit->wrapped));
    return true;
}

bool GridFinder::goToRecord(std::size_t number) {
    if (model_.table() == nullptr || number == 0) return false;
    const std::optional<std::size_t> position = positionOfRecord(number - 1);
    if (!position) {
        emit reported(messages::recordNotShownText(number));
        return false;
    }
    int column = grid_.currentIndex().isValid() ? grid_.currentIndex().column() : -1;
    if (column <= 0 || grid_.isColumnHidden(column)) {
        const QHeaderView& header = *grid_.horizontalHeader();
        for (int visual = 0; visual < header.count() && column <= 0; ++visual) {
            const int logical = header.logicalIndex(visual);
            if (logical > 0 && !grid_.isColumnHidden(logical)) column = logical;
        }
    }
    if (column <= 0) return false;
    showFound(rowOfPosition(*position), column);
    grid_.setFocus();
    return true;
}

void GridFinder::askRecordNumber() {
    const std::size_t total = model_.totalRecordCount();
    if (model_.table() == nullptr || total == 0) return;
    QInputDialog dialog(grid_.window());
    dialog.setObjectName(QStringLiteral("goToRecordDialog"));
    dialog.setWindowTitle(QStringLiteral("Go to Record"));
    dialog.setLabelText(QStringLiteral("Record number (1 to %L1):").arg(total));
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setIntRange(1, static_cast<int>(std::min<std::size_t>(total, std::numeric_limits<int>::max())));
    const QModelIndex current = grid_.currentIndex();
    dialog.setIntValue(current.isValid() && !model_.isGroupRow(current.row())
                           ? static_cast<int>(model_.recordOf(current.row()) + 1)
                           : 1);
    if (dialog.exec() == QDialog::Accepted) goToRecord(static_cast<std::size_t>(dialog.intValue()));
}

}  // namespace korvane::viewer
