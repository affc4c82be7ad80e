#include "viewer/frm_about.h"

#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "viewer/maker_links.h"

namespace korvane::viewer {

namespace {

// The program's emblem: a "K" on a rounded tile.
QPixmap emblem() {
    constexpr int side = 64;
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 0, side);
    shade.setColorAt(0, QColor(0x77, 0x99, 0xF2));
    shade.setColorAt(1, QColor(0x2A, 0x4A, 0xA8));
    painter.setBrush(shade);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, side - 4, side - 4), 12, 12);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(40);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, side, side), Qt::AlignCenter, QStringLiteral("K"));
    return pixmap;
}

QLabel* pictureLabel(QWidget* parent) {
    auto* picture = new QLabel(parent);
    picture->setPixmap(emblem());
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
