#include "viewer/grid_sorting.h"

#include <algorithm>

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>
#include <QTableView>
#include <QToolTip>

#include "viewer/row_arrangement.h"

namespace korvane::viewer {

namespace {

// Beyond the mark itself a click this far off still hits it.
constexpr int kMarkSlack = 2;

}  // namespace

GridSorting::GridSorting(QTableView& grid, RowArrangement& arrangement, QObject* parent)
    : QObject(parent),
      grid_(grid),
      header_(*grid.horizontalHeader()),
      arrangement_(arrangement),
      headerViewport_(grid.horizontalHeader()->viewport()) {
    header_.setSectionsClickable(true);
    header_.setSortIndicatorShown(false);
    header_.viewport()->installEventFilter(this);
    connect(&arrangement_, &RowArrangement::arranged, this, &GridSorting::showKeys);
}

std::vector<SortKey> GridSorting::keysAfterClick(const std::vector<SortKey>& keys, int column, bool further) {
    const auto found =
        std::find_if(keys.begin(), keys.end(), [column](const SortKey& key) { return key.column == column; });
    if (!further) {
        if (found == keys.end() || keys.size() > 1) return {{column, false}};
        if (!found->descending) return {{column, true}};
        return {};
    }
    std::vector<SortKey> next = keys;
    const auto at = next.begin() + (found - keys.begin());
    if (found == keys.end()) {
        next.push_back({column, false});
    } else if (!at->descending) {
        at->descending = true;
    } else {
        next.erase(at);
    }
    return next;
}

QString GridSorting::description() const {
    QStringList parts;
    const QAbstractItemModel* model = grid_.model();
    for (const SortKey& key : arrangement_.sortKeys()) {
        const QString caption = model != nullptr ? model->headerData(key.column, Qt::Horizontal).toString() : QString();
        parts.push_back(caption + (key.descending ? QStringLiteral(" descending") : QStringLiteral(" ascending")));
    }
    return parts.isEmpty() ? QString() : QStringLiteral("Sorted by ") + parts.join(QStringLiteral(", then "));
}

bool GridSorting::eventFilter(QObject* watched, QEvent* event) {
    if (watched != headerViewport_) return QObject::eventFilter(watched, event);
    // A click is a press and a release on one section, away from its edges (which resize it)
    // and without a drag between (which takes the column to the group box).
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        pressedAt_ = mouse->position().toPoint();
        pressedWith_ = mouse->modifiers();
        pressedSection_ = mouse->button() == Qt::LeftButton ? sectionAwayFromEdges(pressedAt_) : -1;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int section = pressedSection_;
        pressedSection_ = -1;
        if (section >= 0 && mouse->button() == Qt::LeftButton &&
            (mouse->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance() &&
            header_.logicalIndexAt(mouse->position().toPoint()) == section) {
            // After the header has handled the release: the sort lays the rows out anew.
            QMetaObject::invokeMethod(this, [this, section] { headerClicked(section); }, Qt::QueuedConnection);
        }
    } else if (event->type() == QEvent::ToolTip && !arrangement_.sortKeys().empty()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int column = header_.logicalIndexAt(help->pos());
        const auto& keys = arrangement_.sortKeys();
        if (std::any_of(keys.begin(), keys.end(), [column](const SortKey& key) { return key.column == column; })) {
            QToolTip::showText(help->globalPos(), description(), header_.viewport());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

int GridSorting::sectionAwayFromEdges(QPoint at) const {
    const int section = header_.logicalIndexAt(at);
    if (section < 0) return -1;
    const int left = header_.sectionViewportPosition(section);
    const int grip = header_.style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, &header_);
    return at.x() < left + grip || at.x() > left + header_.sectionSize(section) - grip ? -1 : section;
}

// The filter's mark sits before the caption, inside the header's margin.
bool GridSorting::onFilterMark(int column, QPoint at) const {
    const QAbstractItemModel* model = grid_.model();
    if (model == nullptr) return false;
    const QVariant mark = model->headerData(column, Qt::Horizontal, Qt::DecorationRole);
    if (!mark.isValid() || mark.isNull()) return false;
    const int margin = header_.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header_);
    const int width = mark.canConvert<QPixmap>() ? mark.value<QPixmap>().width() : header_.iconSize().width();
    return at.x() - header_.sectionViewportPosition(column) < 2 * margin + width + kMarkSlack;
}

// The header flips its own indicator on a click: it is set back to the keys whatever the
// click did.
void GridSorting::headerClicked(int column) {
    if (onFilterMark(column, pressedAt_)) {
        showKeys();
        emit filterMarkClicked(column);
        return;
    }
    const QAbstractItemModel* model = grid_.model();
    if (column <= 0 || model == nullptr || model->rowCount() == 0 || (pressedWith_ & Qt::ControlModifier) != 0) {
        showKeys();
        return;
    }
    const bool further = (pressedWith_ & Qt::ShiftModifier) != 0;
    const std::vector<SortKey> before = arrangement_.sortKeys();
    arrangement_.setSortKeys(keysAfterClick(before, column, further));
    showKeys();
    if (arrangement_.sortKeys() != before) emit sorted(description());
}

void GridSorting::showKeys() {
    const std::vector<SortKey>& keys = arrangement_.sortKeys();
    header_.setSortIndicatorShown(!keys.empty());
    if (!keys.empty()) {
        header_.setSortIndicator(keys.front().column, keys.front().descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
}

}  // namespace korvane::viewer
