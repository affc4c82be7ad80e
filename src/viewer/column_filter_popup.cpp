#include "viewer/column_filter_popup.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane::viewer {

namespace {

struct MatchChoice {
    TextMatch match;
    const char* caption;
};
constexpr MatchChoice kMatches[] = {
    {TextMatch::Contains, "contains"},     {TextMatch::Equals, "equals"},
    {TextMatch::StartsWith, "starts with"}, {TextMatch::EndsWith, "ends with"},
    {TextMatch::DoesNotContain, "does not contain"},
};
constexpr int kValueRole = Qt::UserRole + 1;

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* made = new QPushButton(caption, parent);
    made->setObjectName(QLatin1String(name));
    made->setAutoDefault(false);
    return made;
}

}  // namespace

ColumnFilterPopup::ColumnFilterPopup(const QString& caption, const ColumnValues& values, const ColumnFilter& current,
                                     QWidget* parent)
    : QFrame(parent, Qt::Popup), column_(current.column) {
    setObjectName(QStringLiteral("columnFilterPopup"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(new QLabel(QStringLiteral("Show rows whose %1").arg(caption), this));

    auto* condition = new QHBoxLayout;
    match_ = new QComboBox(this);
    match_->setObjectName(QStringLiteral("filterMatch"));
    for (const MatchChoice& choice : kMatches) {
        match_->addItem(QLatin1String(choice.caption), static_cast<int>(choice.match));
    }
    match_->setCurrentIndex(match_->findData(static_cast<int>(current.match)));
    text_ = new QLineEdit(current.text, this);
    text_->setObjectName(QStringLiteral("filterText"));
    text_->setPlaceholderText(QStringLiteral("text"));
    text_->setClearButtonEnabled(true);
    condition->addWidget(match_);
    condition->addWidget(text_, 1);
    layout->addLayout(condition);

    layout->addWidget(new QLabel(QStringLiteral("and is one of the values ticked (none: any value):"), this));
    values_ = new QListWidget(this);
    values_->setObjectName(QStringLiteral("filterValues"));
    values_->setMinimumSize(240, 180);
    addValues(values, current.values);
    layout->addWidget(values_, 1);

    auto* ticks = new QHBoxLayout;
    QPushButton* all = button(this, "filterTickAll", QStringLiteral("Tick All"));
    QPushButton* none = button(this, "filterTickNone", QStringLiteral("Tick None"));
    connect(all, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { tickAll(false); });
    ticks->addWidget(all);
    ticks->addWidget(none);
    ticks->addStretch(1);
    layout->addLayout(ticks);

    auto* buttons = new QHBoxLayout;
    QPushButton* clearColumn = button(this, "filterClearColumn", QStringLiteral("Clear"));
    QPushButton* clearAll = button(this, "filterClearAll", QStringLiteral("Clear All Filters"));
    QPushButton* ok = button(this, "filterOk", QStringLiteral("OK"));
    QPushButton* cancel = button(this, "filterCancel", QStringLiteral("Cancel"));
    ok->setDefault(true);
    connect(clearColumn, &QPushButton::clicked, this, [this] {
        close();
        emit chosen(ColumnFilter{column_, {}, TextMatch::Contains, {}});
    });
    connect(clearAll, &QPushButton::clicked, this, [this] {
        close();
        emit clearAllRequested();
    });
    connect(ok, &QPushButton::clicked, this, [this] {
        const ColumnFilter chosenFilter = filter();
        close();
        emit chosen(chosenFilter);
    });
    connect(text_, &QLineEdit::returnPressed, ok, &QPushButton::click);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(clearColumn);
    buttons->addWidget(clearAll);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    text_->setFocus();
}

void ColumnFilterPopup::addValues(const ColumnValues& values, const QStringList& ticked) {
    for (const ValueCount& value : values.values) {
        const QString shown = value.value.isEmpty() ? QStringLiteral("(empty)") : value.value;
        auto* item = new QListWidgetItem(QStringLiteral("%1    (%L2)").arg(shown).arg(value.count), values_);
        item->setData(kValueRole, value.value);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(ticked.contains(value.value) ? Qt::Checked : Qt::Unchecked);
    }
    if (values.more) {
        auto* more = new QListWidgetItem(
            QStringLiteral("(more values than listed: use the text condition)"), values_);
        more->setFlags(Qt::NoItemFlags);
    }
}

void ColumnFilterPopup::tickAll(bool ticked) {
    for (int row = 0; row < values_->count(); ++row) {
        QListWidgetItem* item = values_->item(row);
        if (item->flags() & Qt::ItemIsUserCheckable) item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

ColumnFilter ColumnFilterPopup::filter() const {
    ColumnFilter chosen;
    chosen.column = column_;
    chosen.match = static_cast<TextMatch>(match_->currentData().toInt());
    chosen.text = text_->text();
    bool all = true;
    for (int row = 0; row < values_->count(); ++row) {
        const QListWidgetItem* item = values_->item(row);
        if (!(item->flags() & Qt::ItemIsUserCheckable)) {
            all = false;  // values beyond the list: ticking every listed one still leaves them out
            continue;
        }
        if (item->checkState() == Qt::Checked) {
            chosen.values.push_back(item->data(kValueRole).toString());
        } else {
            all = false;
        }
    }
    // Every value ticked is no restriction at all.
    if (all) chosen.values.clear();
    return chosen;
}

}  // namespace korvane::viewer
