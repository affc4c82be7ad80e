#include "viewer/frm_character_encoding.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "encoding/codec_aliases.h"

namespace korvane::viewer {

namespace {

// The choices of each action group, in the order they stand; eaSkip has none.
struct ActionChoice {
    TCodecErrorAction action;
    const char* encodingCaption;
    const char* decodingCaption;
};
constexpr ActionChoice kChoices[] = {
    {eaException, "E&xception (log file)", "&Exception (log file)"},
    {eaStop, "S&top", "&Stop"},
    {eaIgnore, "I&gnore", "&Ignore"},
    {eaReplace, "Re&place With A Character", "&Replace With A Character"},
};

QLineEdit* oneCharacterEdit(QWidget* parent, const char* objectName) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(objectName));
    edit->setMaxLength(1);
    edit->setFixedWidth(30);
    return edit;
}

QGroupBox* actionGroup(QWidget* parent, const char* caption, bool encoding, QButtonGroup*& choices,
                       QLineEdit* edit) {
    auto* box = new QGroupBox(QLatin1String(caption), parent);
    auto* layout = new QGridLayout(box);
    choices = new QButtonGroup(box);
    int row = 0;
    for (const ActionChoice& choice : kChoices) {
        auto* button = new QRadioButton(QLatin1String(encoding ? choice.encodingCaption : choice.decodingCaption), box);
        choices->addButton(button, choice.action);
        layout->addWidget(button, row++, 0);
    }
    layout->addWidget(edit, row - 1, 1, Qt::AlignLeft);
    layout->setColumnStretch(2, 1);
    return box;
}

void selectChoice(QButtonGroup& choices, TCodecErrorAction action) {
    choices.setExclusive(false);
    for (QAbstractButton* button : choices.buttons()) button->setChecked(false);
    choices.setExclusive(true);
    if (QAbstractButton* button = choices.button(action)) button->setChecked(true);
}

}  // namespace

char replacementCharacterOf(const QString& text) {
    if (text.isEmpty()) return '?';
    const char16_t unit = text.front().unicode();
    return unit >= 1 && unit <= 0xFF ? static_cast<char>(unit) : '?';
}

T_frmCharacterEncoding::T_frmCharacterEncoding(QWidget* owner, TCodecErrorAction decodingAction,
                                               TCodecErrorAction encodingAction, char decodingReplacement,
                                               char encodingReplacement)
    : QDialog(owner), settings_{decodingAction, encodingAction, decodingReplacement, encodingReplacement} {
    setObjectName(QStringLiteral("_frmCharacterEncoding"));
    setWindowTitle(QStringLiteral("Character Encoding Dialog"));
    setFixedSize(396, 411);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("cxPC"));
    pages_->addTab(createListPage(), QStringLiteral(" Customize Character Encoding List  "));
    pages_->addTab(createExpertPage(), QStringLiteral(" Expert Settings  "));
    pages_->setCurrentIndex(1);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &T_frmCharacterEncoding::btnOKClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addWidget(line);
    layout->addWidget(buttons);

    for (const TCodecAlias& alias : codecAliases()) {
        auto* item = new QListWidgetItem(QString::fromStdString(codecCaption(alias)), lb_available_);
        item->setData(Qt::UserRole, static_cast<int>(alias.kind));
    }
    lb_available_->sortItems();
    act_set_advanced_property();
}

QWidget* T_frmCharacterEncoding::createListPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tb_list"));
    lb_available_ = new QListWidget(page);
    lb_available_->setObjectName(QStringLiteral("lb_available"));
    lb_available_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lb_active_ = new QListWidget(page);
    lb_active_->setObjectName(QStringLiteral("lb_active"));
    lb_active_->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto button = [page](const char* objectName, const char* caption, const char* hint) {
        auto* b = new QPushButton(QLatin1String(caption), page);
        b->setObjectName(QLatin1String(objectName));
        b->setToolTip(QLatin1String(hint));
        b->setFixedWidth(32);
        return b;
    };
    QPushButton* addOne = button("btn_add_one", ">", "Add Selected Codec");
    QPushButton* removeOne = button("btn_remove_one", "<", "Remove Selected Codec");
    QPushButton* removeAll = button("btn_remove_all", "<<", "Remove All Codecs");
    connect(addOne, &QPushButton::clicked, this, &T_frmCharacterEncoding::act_add_one);
    connect(removeOne, &QPushButton::clicked, this, &T_frmCharacterEncoding::act_remove_one);
    connect(removeAll, &QPushButton::clicked, this, &T_frmCharacterEncoding::act_remove_all);

    auto* layout = new QGridLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Available Character Encodings:"), page), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Active Character Encodings:"), page), 0, 2);
    layout->addWidget(lb_available_, 1, 0);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(addOne);
    middle->addWidget(removeOne);
    middle->addWidget(removeAll);
    middle->addStretch();
    layout->addLayout(middle, 1, 1);
    layout->addWidget(lb_active_, 1, 2);
    return page;
}

QWidget* T_frmCharacterEncoding::createExpertPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tb_expert"));
    en_char_ = oneCharacterEdit(page, "en_char");
    de_char_ = oneCharacterEdit(page, "de_char");
    auto* layout = new QVBoxLayout(page);
    QGroupBox* encoding = actionGroup(page, "Encoding Action On Invalid Character ", true, encodingChoices_, en_char_);
    encoding->setObjectName(QStringLiteral("grp_encoding"));
    QGroupBox* decoding = actionGroup(page, "Decoding Action On Invalid Character ", false, decodingChoices_, de_char_);
    decoding->setObjectName(QStringLiteral("grp_decoding"));
    layout->addWidget(encoding);
    layout->addWidget(decoding);
    layout->addStretch();
    return page;
}

void T_frmCharacterEncoding::setActiveCaptions(const QStringList& captions) {
    lb_active_->clear();
    lb_active_->addItems(captions);
}

QStringList T_frmCharacterEncoding::activeCaptions() const {
    QStringList captions;
    for (int i = 0; i < lb_active_->count(); ++i) captions.append(lb_active_->item(i)->text());
    return captions;
}

void T_frmCharacterEncoding::act_add_one() {
    for (int i = 0; i < lb_available_->count(); ++i) {
        if (lb_available_->item(i)->isSelected()) lb_active_->addItem(lb_available_->item(i)->text());
    }
}

void T_frmCharacterEncoding::act_remove_one() { qDeleteAll(lb_active_->selectedItems()); }

void T_frmCharacterEncoding::act_remove_all() { lb_active_->clear(); }

void T_frmCharacterEncoding::act_set_advanced_property() {
    selectChoice(*encodingChoices_, settings_.encodingAction);
    selectChoice(*decodingChoices_, settings_.decodingAction);
    en_char_->setText(QString(QChar(static_cast<unsigned char>(settings_.encodingReplacement))));
    de_char_->setText(QString(QChar(static_cast<unsigned char>(settings_.decodingReplacement))));
}

void T_frmCharacterEncoding::act_get_advanced_property() {
    // A group with no choice keeps its action.
    if (encodingChoices_->checkedId() >= 0) settings_.encodingAction = static_cast<TCodecErrorAction>(encodingChoices_->checkedId());
    if (decodingChoices_->checkedId() >= 0) settings_.decodingAction = static_cast<TCodecErrorAction>(decodingChoices_->checkedId());
    settings_.encodingReplacement = replacementCharacterOf(en_char_->text());
    settings_.decodingReplacement = replacementCharacterOf(de_char_->text());
}

void T_frmCharacterEncoding::btnOKClick() {
    act_get_advanced_property();
    accept();
}

}  // namespace korvane::viewer
