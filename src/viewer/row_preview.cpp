#include "viewer/row_preview.h"

#include <algorithm>

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

#include "loading/memory_table.h"
#include "viewer/action_builders.h"
#include "viewer/ansi_text.h"
#include "viewer/memory_table_model.h"

namespace korvane::viewer {

namespace {

// Lines of preview text under each row.
constexpr int kPreviewLines = 2;
// The preview starts this far right of the row's left edge.
constexpr int kPreviewIndent = 16;
constexpr int kRowPadding = 6;
// Group rows: each level further right, with an expander box this large.
constexpr int kGroupIndent = 16;
constexpr int kExpanderSize = 9;

}  // namespace

// Draws each cell in the upper part of its row and, below it, the cell's share of the row's
// preview text: every cell draws the whole text clipped to its own width, so that the text
// runs across the row whatever the columns.
class RowPreview::Delegate : public QStyledItemDelegate {
public:
    Delegate(QTableView& grid, const RowPreview& preview) : QStyledItemDelegate(&grid), grid_(grid), preview_(preview) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (const QVariant caption = index.data(MemoryTableModel::GroupCaptionRole); caption.isValid()) {
            paintGroupRow(painter, option, index, caption.toString());
            return;
        }
        const int below = preview_.previewHeight();
        if (below == 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem upper = option;
        upper.rect.setHeight(std::max(option.rect.height() - below, 1));
        QStyledItemDelegate::paint(painter, upper, index);

        const QRect share(option.rect.left(), option.rect.bottom() - below + 1, option.rect.width(), below);
        const QRect row(kPreviewIndent - grid_.horizontalHeader()->offset(), share.top(),
                        grid_.horizontalHeader()->length() - kPreviewIndent, below);
        painter->save();
        painter->setClipRect(share);
        preview_.panel().ensurePolished();
        painter->setPen(preview_.panel().palette().color(QPalette::WindowText));
        painter->setFont(option.font);
        painter->drawText(row, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, preview_.textOf(index.row()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // A group row has no preview under it.
        if (!index.data(MemoryTableModel::GroupCaptionRole).isValid()) size.setHeight(size.height() + preview_.previewHeight());
        return size;
    }

private:
    // A group row: across the whole row, indented by its level, a box with "+" (collapsed)
    // or "-" (expanded) and the caption; each cell draws its share.
    void paintGroupRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                       const QString& caption) const {
        const QLabel& colours = preview_.groupRowPanel();
        colours.ensurePolished();
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->setClipRect(option.rect);
        painter->fillRect(option.rect, selected ? option.palette.color(QPalette::Highlight)
                                                : colours.palette().color(QPalette::Window));
        const int level = index.data(MemoryTableModel::GroupLevelRole).toInt();
        const bool expanded = index.data(MemoryTableModel::GroupExpandedRole).toBool();
        const int rowLeft = -grid_.horizontalHeader()->offset();
        const int lineHeight = option.fontMetrics.height();
        const int top = option.rect.top() + std::max((option.rect.height() - lineHeight) / 2, 0);
        const QRect box(rowLeft + level * kGroupIndent + 4, top + (lineHeight - kExpanderSize) / 2, kExpanderSize,
                        kExpanderSize);
        const QColor text = selected ? option.palette.color(QPalette::HighlightedText)
                                     : colours.palette().color(QPalette::WindowText);
        painter->setPen(text);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(box);
        const QPoint middle = box.center();
        painter->drawLine(box.left() + 2, middle.y(), box.right() - 2, middle.y());
        if (!expanded) painter->drawLine(middle.x(), box.top() + 2, middle.x(), box.bottom() - 2);
        QFont font = option.font;
        font.setBold(true);
        painter->setFont(font);
        const QRect line(box.right() + 6, top, grid_.horizontalHeader()->length(), lineHeight);
        painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, caption);
        painter->restore();
    }

    QTableView& grid_;
    const RowPreview& preview_;
};

RowPreview::RowPreview(QTableView& grid, const MemoryTableModel& model, const MemoryTable& table, QWidget& page)
    : QObject(&page), grid_(grid), model_(model), table_(table) {
    showAction_ = switchAction(this, "actPreview", QStringLiteral("Show &Preview"),
                               QStringLiteral("Display the preview section for each row"), false);
    showAction_->setEnabled(false);
    connect(showAction_, &QAction::triggered, this, &RowPreview::flipPreview);

    columnButton_ = new QToolButton;
    columnButton_->setObjectName(QStringLiteral("btn_preview"));
    columnButton_->setText(QStringLiteral("Column In Preview "));
    columnButton_->setPopupMode(QToolButton::InstantPopup);
    columnMenu_ = new QMenu(columnButton_);
    columnMenu_->setObjectName(QStringLiteral("PopupMenuPriview"));
    columnButton_->setMenu(columnMenu_);

    // The preview's colours: the grid styles give this hidden panel those of their preview.
    panel_ = new QLabel(&page);
    panel_->setObjectName(QStringLiteral("preview"));
    panel_->hide();
    groupRowPanel_ = new QLabel(&page);
    groupRowPanel_->setObjectName(QStringLiteral("groupRow"));
    groupRowPanel_->hide();

    grid_.setItemDelegate(new Delegate(grid_, *this));
    connect(&model_, &QAbstractItemModel::modelReset, this, &RowPreview::fillColumnMenu);
}

bool RowPreview::shown() const { return shown_ && column_ >= 0; }

int RowPreview::previewHeight() const {
    return shown() ? kPreviewLines * grid_.fontMetrics().lineSpacing() + 2 : 0;
}

QString RowPreview::textOf(int row) const {
    if (!shown() || model_.table() == nullptr || model_.isGroupRow(row)) return {};
    QString text = model_.index(row, column_).data().toString();
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

void RowPreview::flipPreview() { setShown(!shown_); }

void RowPreview::setShown(bool shown) {
    // Shown before a column was chosen, the preview takes the first memo column.
    for (int field = 1; shown && column_ < 0 && model_.table() != nullptr && field < table_.fieldCount(); ++field) {
        if (table_.fields(field).dataType() == FieldType::Memo) column_ = field;
    }
    shown_ = shown;
    showAction_->setChecked(this->shown());
    // Rows make room for the preview, or give it back.
    grid_.verticalHeader()->setDefaultSectionSize(grid_.fontMetrics().height() + kRowPadding + previewHeight());
    grid_.viewport()->update();
    emit layoutChanged();
}

void RowPreview::fillColumnMenu() {
    columnMenu_->clear();
    bool hasMemo = false;
    if (model_.table() != nullptr) {
        for (int field = 1; field < table_.fieldCount(); ++field) {
            if (table_.fields(field).dataType() != FieldType::Memo) continue;
            hasMemo = true;
            QAction* entry = columnMenu_->addAction(fromTableText(table_.fields(field).fieldName()));
            connect(entry, &QAction::triggered, this, [this, entry] { chooseColumn(entry); });
        }
    }
    showAction_->setEnabled(hasMemo);
    if (!hasMemo && shown_) {
        column_ = -1;
        setShown(false);
    }
}

void RowPreview::chooseColumn(const QAction* entry) {
    if (!table_.active() || model_.table() == nullptr) return;
    QString name = entry->text();
    if (name.startsWith(QLatin1Char('&'))) name.remove(0, 1);
    for (int column = 1; column < model_.columnCount(); ++column) {
        if (model_.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() == name) column_ = column;
    }
    setShown(true);
}

}  // namespace korvane::viewer
