#include "viewer/frm_about.h"

#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "viewer/maker_links.h"

namespace korvane::viewer {

namespace {

QLabel* pictureLabel(QWidget* parent) {
    auto* picture = new QLabel(parent);
    picture->setPixmap(parent->style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(64, 64));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    picture->setMinimumWidth(80);
    return picture;
}

QLabel* linkLabel(QWidget* parent) {
    auto* link = new QLabel(parent);
    link->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                      .arg(QLatin1String(makerWebAddress), QLatin1String(makerWebCaption)));
    link->setTextFormat(Qt::RichText);
    link->setOpenExternalLinks(true);
    return link;
}

}  // namespace

T_frmAbout::T_frmAbout(const QString& versionText, QWidget* parent) : QDialog(parent) {
    const QString title = QApplication::applicationName();
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(title);

    lbl_version_ = new QLabel(versionText, this);
    lbl_version_->setObjectName(QStringLiteral("lbl_version"));
    lbl_version_->hide();

    lbl_title_ = new QLabel(QStringLiteral("About ") + title + QLatin1Char(' ') + versionText, this);
    lbl_title_->setObjectName(QStringLiteral("lbl_title"));
    QFont titleFont = lbl_title_->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    lbl_title_->setFont(titleFont);

    lbl_rights_ = new QLabel(QStringLiteral("Copyright \u00A9 The Korvane developers, "), this);
    lbl_rights_->setObjectName(QStringLiteral("lbl_rights"));
    lbl_rights_->setText(lbl_rights_->text() + QDate::currentDate().toString(QStringLiteral("yyyy")));

    auto* text = new QVBoxLayout;
    text->addWidget(lbl_title_);
    text->addWidget(new QLabel(QStringLiteral("English Version"), this));
    text->addSpacing(8);
    text->addWidget(new QLabel(QStringLiteral("Reads Paradox and dBase tables without a database engine."), this));
    text->addWidget(new QLabel(QStringLiteral("Tables are opened read-only and never changed."), this));
    text->addSpacing(8);
    text->addWidget(lbl_rights_);
    text->addWidget(linkLabel(this));
    text->addStretch(1);

    auto* body = new QHBoxLayout;
    body->addWidget(pictureLabel(this));
    body->addLayout(text, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(buttons);
    setFixedSize(sizeHint());
}

QString T_frmAbout::titleText() const { return lbl_title_->text(); }

QString T_frmAbout::rightsText() const { return lbl_rights_->text(); }

}  // namespace korvane::viewer
