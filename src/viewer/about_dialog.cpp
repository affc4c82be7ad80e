#include "viewer/about_dialog.h"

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
                      .arg(makerWebAddress().toHtmlEscaped(), makerWebCaption().toHtmlEscaped()));
    link->setTextFormat(Qt::RichText);
    link->setOpenExternalLinks(true);
    return link;
}

}  // namespace

AboutDialog::AboutDialog(const QString& versionText, QWidget* parent) : QDialog(parent) {
    const QString title = QApplication::applicationName();
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(title);

    versionLabel_ = new QLabel(versionText, this);
    versionLabel_->setObjectName(QStringLiteral("lbl_version"));
    versionLabel_->hide();

    titleLabel_ = new QLabel(QStringLiteral("About ") + title + QLatin1Char(' ') + versionText, this);
    titleLabel_->setObjectName(QStringLiteral("lbl_title"));
    QFont titleFont = titleLabel_->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    titleLabel_->setFont(titleFont);

    rightsLabel_ = new QLabel(QStringLiteral("Copyright \u00A9 The Korvane developers, "), this);
    rightsLabel_->setObjectName(QStringLiteral("lbl_rights"));
    rightsLabel_->setText(rightsLabel_->text() + QDate::currentDate().toString(QStringLiteral("yyyy")));

    auto* text = new QVBoxLayout;
    text->addWidget(titleLabel_);
    text->addWidget(new QLabel(QStringLiteral("English Version"), this));
    text->addSpacing(8);
    text->addWidget(new QLabel(QStringLiteral("Reads Paradox and dBase tables without a database engine."), this));
    text->addWidget(new QLabel(QStringLiteral("Tables are opened read-only and never changed."), this));
    text->addSpacing(8);
    text->addWidget(rightsLabel_);
    if (!makerWebAddress().isEmpty()) text->addWidget(linkLabel(this));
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

QString AboutDialog::titleText() const { return titleLabel_->text(); }

QString AboutDialog::rightsText() const { return rightsLabel_->text(); }

}  // namespace korvane::viewer
