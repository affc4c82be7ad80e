#include "viewer/group_by_box.h"

#include <algorithm>

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace korvane::viewer {

namespace {

constexpr int kChipSpacing = 6;
// Chips look like the column headers they came from, whatever the box's colours.
const char* const kChipStyle =
    "QFrame#groupChip { background-color: #ECE9E2; border: 1px solid #8C8A84; border-radius: 2px; }"
    "QFrame#groupChip QLabel { color: #000000; background: transparent; font-weight: normal; }"
    "QFrame#groupChip QToolButton { color: #000000; background: transparent; border: none; }";

int columnOf(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasFormat(QLatin1String(GroupByBox::columnMimeType()))) return -1;
    bool valid = false;
    const int column = mime->data(QLatin1String(GroupByBox::columnMimeType())).toInt(&valid);
    return valid ? column : -1;
}

// The picture a dragged header or chip shows under the pointer.
QPixmap dragPicture(const QString& caption, const QFont& font) {
    const QFontMetrics metrics(font);
    QPixmap picture(metrics.horizontalAdvance(caption) + 12, metrics.height() + 8);
    picture.fill(QColor(0xEC, 0xE9, 0xE2));
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(QColor(0x8C, 0x8A, 0x84));
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    painter.setPen(Qt::black);
    painter.drawText(picture.rect(), Qt::AlignCenter, caption);
    return picture;
}

}  // namespace

const char* GroupByBox::columnMimeType() { return "application/x-korvane-grid-column"; }

QMimeData* GroupByBox::columnMime(int column) {
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(columnMimeType()), QByteArray::number(column));
    return mime;
}

GroupByBox::GroupByBox(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("groupByBox"));
    setAcceptDrops(true);
    setAttribute(Qt::WA_StyledBackground, true);  // the grid styles colour the box
    setMinimumHeight(30);
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(6, 3, 6, 3);
    layout_->setSpacing(kChipSpacing);
    hint_ = new QLabel(QStringLiteral("Drag a column header here to group by that column"), this);
    hint_->setObjectName(QStringLiteral("groupByHint"));
    layout_->addWidget(hint_);
    layout_->addStretch(1);
}

void GroupByBox::showColumns(const std::vector<std::pair<int, QString>>& columns) {
    // A chip may be handling the drag that brought this change: it goes once that is over.
    for (QWidget* chip : chips_) {
        chip->hide();
        layout_->removeWidget(chip);
        chip->setParent(nullptr);
        chip->deleteLater();
    }
    chips_.clear();
    hint_->setVisible(columns.empty());
    for (const auto& [column, caption] : columns) {
        QWidget* chip = makeChip(column, caption);
        layout_->insertWidget(static_cast<int>(chips_.size()), chip);
        chips_.push_back(chip);
    }
}

QStringList GroupByBox::chipCaptions() const {
    QStringList captions;
    for (const QWidget* chip : chips_) captions.push_back(chip->findChild<QLabel*>()->text());
    return captions;
}

QWidget* GroupByBox::makeChip(int column, const QString& caption) {
    auto* chip = new QFrame(this);
    chip->setObjectName(QStringLiteral("groupChip"));
    chip->setStyleSheet(QLatin1String(kChipStyle));
    chip->setProperty("column", column);
    chip->setCursor(Qt::OpenHandCursor);
    chip->setToolTip(QStringLiteral("Drag out of the box to stop grouping by %1").arg(caption));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(6, 1, 1, 1);
    row->setSpacing(2);
    row->addWidget(new QLabel(caption, chip));
    auto* close = new QToolButton(chip);
    close->setObjectName(QStringLiteral("groupChipClose"));
    close->setText(QStringLiteral("\u00D7"));
    close->setToolTip(QStringLiteral("Stop grouping by %1").arg(caption));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, [this, column] { emit ungroupRequested(column); });
    row->addWidget(close);
    chip->installEventFilter(this);
    return chip;
}

void GroupByBox::acceptHeadersOf(QHeaderView& header) {
    header_ = &header;
    headerViewport_ = header.viewport();
    header.viewport()->installEventFilter(this);
}

// A header pressed and dragged, while the box shows, starts a drag of its column; a chip the
// same. A chip dropped nowhere in the box ungroups its column.
bool GroupByBox::eventFilter(QObject* watched, QEvent* event) {
    const bool onHeader = headerViewport_ != nullptr && watched == headerViewport_;
    auto* chip = qobject_cast<QWidget*>(watched);
    const bool onChip = chip != nullptr && chip->objectName() == QLatin1String("groupChip");
    if (!onHeader && !onChip) return QFrame::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        pressedAt_ = press->position().toPoint();
        pressedSection_ = press->button() != Qt::LeftButton ? -1
                          : onHeader                        ? header_->logicalIndexAt(pressedAt_)
                                                            : chip->property("column").toInt();
        // A press near a section's edge resizes it.
        if (onHeader && pressedSection_ >= 0) {
            const int left = header_->sectionViewportPosition(pressedSection_);
            const int right = left + header_->sectionSize(pressedSection_);
            const int grip = QApplication::style()->pixelMetric(QStyle::PM_HeaderGripMargin);
            if (pressedAt_.x() < left + grip || pressedAt_.x() > right - grip) pressedSection_ = -1;
        }
        return false;
    }
    if (event->type() == QEvent::MouseMove && pressedSection_ > 0 && isVisible()) {
        const auto* move = static_cast<QMouseEvent*>(event);
        if ((move->buttons() & Qt::LeftButton) == 0 ||
            (move->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance()) {
            return false;
        }
        const int column = pressedSection_;
        pressedSection_ = -1;
        if (onChip) {
            dragChip(*chip, column);
            return true;
        }
        auto* drag = new QDrag(this);
        drag->setMimeData(columnMime(column));
        drag->setPixmap(dragPicture(header_->model()->headerData(column, Qt::Horizontal).toString(), header_->font()));
        drag->exec(Qt::MoveAction);
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) pressedSection_ = -1;
    return false;
}

void GroupByBox::dragChip(QWidget& chip, int column) {
    auto* drag = new QDrag(this);
    drag->setMimeData(columnMime(column));
    drag->setPixmap(chip.grab());
    chip.hide();
    const Qt::DropAction dropped = drag->exec(Qt::MoveAction);
    // Dropped back into the box the chip moved; dropped anywhere else it is gone.
    if (dropped == Qt::IgnoreAction) {
        emit ungroupRequested(column);
    } else if (std::find(chips_.begin(), chips_.end(), &chip) != chips_.end()) {
        chip.show();
    }
}

void GroupByBox::dragEnterEvent(QDragEnterEvent* event) {
    if (columnOf(event->mimeData()) > 0) event->acceptProposedAction();
}

void GroupByBox::dragMoveEvent(QDragMoveEvent* event) {
    if (columnOf(event->mimeData()) > 0) event->acceptProposedAction();
}

void GroupByBox::dropEvent(QDropEvent* event) {
    const int column = columnOf(event->mimeData());
    if (column <= 0) return;
    event->acceptProposedAction();
    emit groupRequested(column, positionAt(event->position().toPoint().x()));
}

int GroupByBox::positionAt(int x) const {
    int position = 0;
    for (const QWidget* chip : chips_) {
        if (chip->isVisible() && x > chip->geometry().center().x()) ++position;
    }
    return position;
}

}  // namespace korvane::viewer
