#include "viewer/column_filter_popup.h"

#include <algorithm>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane::viewer {

namespace {

// A condition of the list: on the text, or on the value (numbers and dates), or blankness.
struct ConditionChoice {
    const char* caption;
    TextMatch match;
    ValueTest test;
    bool valuesOnly;  // offered for numbers and dates only
};
constexpr ConditionChoice kConditions[] = {
    {"contains", TextMatch::Contains, ValueTest::None, false},
    {"equals", TextMatch::Equals, ValueTest::None, false},
    {"starts with", TextMatch::StartsWith, ValueTest::None, false},
    {"ends with", TextMatch::EndsWith, ValueTest::None, false},
    {"does not contain", TextMatch::DoesNotContain, ValueTest::None, false},
    {"=", TextMatch::Contains, ValueTest::Equal, true},
    {"\u2260", TextMatch::Contains, ValueTest::NotEqual, true},
    {"<", TextMatch::Contains, ValueTest::Less, true},
    {"\u2264", TextMatch::Contains, ValueTest::LessOrEqual, true},
    {">", TextMatch::Contains, ValueTest::Greater, true},
    {"\u2265", TextMatch::Contains, ValueTest::GreaterOrEqual, true},
    {"between", TextMatch::Contains, ValueTest::Between, true},
    {"is blank", TextMatch::Contains, ValueTest::Blank, false},
    {"is not blank", TextMatch::Contains, ValueTest::NotBlank, false},
};
constexpr int kValueRole = Qt::UserRole + 1;

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* made = new QPushButton(caption, parent);
    made->setObjectName(QLatin1String(name));
    made->setAutoDefault(false);
    return made;
}

QLineEdit* lineEdit(QWidget* parent, const char* name, const QString& text, const QString& placeholder) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setPlaceholderText(placeholder);
    edit->setClearButtonEnabled(true);
    return edit;
}

const ConditionChoice& choiceAt(int index) { return kConditions[static_cast<std::size_t>(index)]; }

}  // namespace

ColumnFilterPopup::ColumnFilterPopup(const QString& caption, const ColumnValues& values, const ColumnFilter& current,
                                     ColumnKind kind, QWidget* parent)
    : QFrame(parent, Qt::Popup), column_(current.column), kind_(kind) {
    setObjectName(QStringLiteral("columnFilterPopup"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(new QLabel(QStringLiteral("Show rows whose %1").arg(caption), this));
    createCondition(current);

    layout->addWidget(new QLabel(QStringLiteral("and is one of the values ticked (none: any value):"), this));
    search_ = lineEdit(this, "filterSearch", QString(), QStringLiteral("Search the values"));
    connect(search_, &QLineEdit::textChanged, this, &ColumnFilterPopup::search);
    layout->addWidget(search_);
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
        emit chosen(ColumnFilter{column_, {}, TextMatch::Contains, {}, {}});
    });
    connect(clearAll, &QPushButton::clicked, this, [this] {
        close();
        emit clearAllRequested();
    });
    connect(ok, &QPushButton::clicked, this, &ColumnFilterPopup::accept);
    connect(text_, &QLineEdit::returnPressed, ok, &QPushButton::click);
    connect(upper_, &QLineEdit::returnPressed, ok, &QPushButton::click);
    connect(search_, &QLineEdit::returnPressed, ok, &QPushButton::click);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(clearColumn);
    buttons->addWidget(clearAll);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    text_->setFocus();
}

// The conditions a column offers: comparisons only where its values are numbers or dates.
void ColumnFilterPopup::createCondition(const ColumnFilter& current) {
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    auto* condition = new QHBoxLayout;
    match_ = new QComboBox(this);
    match_->setObjectName(QStringLiteral("filterMatch"));
    const bool values = kind_ != ColumnKind::Text;
    for (int at = 0; at < static_cast<int>(std::size(kConditions)); ++at) {
        if (choiceAt(at).valuesOnly && !values) continue;
        match_->addItem(QString::fromUtf8(choiceAt(at).caption), at);
    }
    for (int item = 0; item < match_->count(); ++item) {
        const ConditionChoice& choice = choiceAt(match_->itemData(item).toInt());
        const bool chosen = current.condition.active() ? choice.test == current.condition.test
                                                       : choice.test == ValueTest::None && choice.match == current.match;
        if (chosen) match_->setCurrentIndex(item);
    }
    const bool onValue = current.condition.active();
    const QString hint = kind_ == ColumnKind::Date     ? QStringLiteral("date")
                         : kind_ == ColumnKind::Number ? QStringLiteral("number")
                                                       : QStringLiteral("text");
    text_ = lineEdit(this, "filterText", onValue ? current.condition.first : current.text, hint);
    and_ = new QLabel(QStringLiteral("and"), this);
    upper_ = lineEdit(this, "filterUpper", current.condition.second, hint);
    condition->addWidget(match_);
    condition->addWidget(text_, 1);
    condition->addWidget(and_);
    condition->addWidget(upper_, 1);
    layout->addLayout(condition);
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("filterProblem"));
    problem_->setStyleSheet(QStringLiteral("color: #B00000"));
    problem_->hide();
    layout->addWidget(problem_);
    connect(match_, &QComboBox::currentIndexChanged, this, &ColumnFilterPopup::showOperands);
    showOperands();
}

void ColumnFilterPopup::showOperands() {
    const ConditionChoice& choice = choiceAt(match_->currentData().toInt());
    const int operands = choice.test == ValueTest::None ? 1 : ValueCondition::operandsOf(choice.test);
    text_->setVisible(operands > 0);
    and_->setVisible(operands > 1);
    upper_->setVisible(operands > 1);
    problem_->hide();
}

void ColumnFilterPopup::addValues(const ColumnValues& values, const QStringList& ticked) {
    const auto add = [this](const QString& value, std::size_t count, bool checked) {
        const QString shown = value.isEmpty() ? QStringLiteral("(empty)") : value;
        auto* item = new QListWidgetItem(QStringLiteral("%1    (%L2)").arg(shown).arg(count), values_);
        item->setData(kValueRole, value);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    };
    for (const ValueCount& value : values.values) add(value.value, value.count, ticked.contains(value.value));
    // A value ticked before that the other filters now leave out stays, counted 0.
    for (const QString& value : ticked) {
        const bool listed = std::any_of(values.values.begin(), values.values.end(),
                                        [&](const ValueCount& listedValue) { return listedValue.value == value; });
        if (!listed) add(value, 0, true);
    }
    if (values.more) {
        auto* more = new QListWidgetItem(
            QStringLiteral("(more values than listed: use the text condition)"), values_);
        more->setFlags(Qt::NoItemFlags);
    }
}

// The list keeps the values holding the searched text; a ticked value stays ticked while it
// is out of sight.
void ColumnFilterPopup::search(const QString& text) {
    for (int row = 0; row < values_->count(); ++row) {
        QListWidgetItem* item = values_->item(row);
        if (!(item->flags() & Qt::ItemIsUserCheckable)) continue;
        item->setHidden(!item->data(kValueRole).toString().contains(text, Qt::CaseInsensitive));
    }
}

// Ticks or clears the values in sight.
void ColumnFilterPopup::tickAll(bool ticked) {
    for (int row = 0; row < values_->count(); ++row) {
        QListWidgetItem* item = values_->item(row);
        if ((item->flags() & Qt::ItemIsUserCheckable) && !item->isHidden()) {
            item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        }
    }
}

void ColumnFilterPopup::accept() {
    const ColumnFilter chosenFilter = filter();
    QString problem;
    if (chosenFilter.condition.active() && !conditionReadable(kind_, chosenFilter.condition, &problem)) {
        problem_->setText(problem);
        problem_->show();
        return;
    }
    close();
    emit chosen(chosenFilter);
}

ColumnFilter ColumnFilterPopup::filter() const {
    ColumnFilter chosen;
    chosen.column = column_;
    const ConditionChoice& choice = choiceAt(match_->currentData().toInt());
    if (choice.test == ValueTest::None) {
        chosen.match = choice.match;
        chosen.text = text_->text();
    } else {
        chosen.condition.test = choice.test;
        const int operands = ValueCondition::operandsOf(choice.test);
        if (operands > 0) chosen.condition.first = text_->text();
        if (operands > 1) chosen.condition.second = upper_->text();
    }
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
