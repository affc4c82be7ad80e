/*
 * Shows a small help dialog whose text and buttons depend on whether a manual page was found.
 * installedManualPage looks for the page on disk, and its result, possibly empty, is what the
 * dialog's constructor expects.
 */
#include "viewer/help_window.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "viewer/maker_links.h"

namespace korvane::viewer {

namespace {

// Relative to a man folder; installedManualPage joins it to each candidate.
constexpr const char* kManualPageFile = "man1/korvane.1.gz";

QString helpText(const QString& manualPage) {
    const QString program = QApplication::applicationName();
    // An empty path selects the text without the manual. A real path is escaped, since the label
    // reads the text as HTML.
    QString manual = manualPage.isEmpty()
                         ? QStringLiteral("<p>The manual page is not installed with this copy of %1; it comes with the "
                                          "package, and in the sources it is <tt>packaging/korvane.1</tt>.</p>")
                               .arg(program)
                         : QStringLiteral("<p>The manual: <b>man korvane</b> in a terminal, or <i>Open Manual</i> "
                                          "below.<br><tt>%1</tt></p>")
                               .arg(manualPage.toHtmlEscaped());
    QString text = QStringLiteral("<h3>%1 Help</h3>").arg(program) + manual +
                   QStringLiteral("<p>The console converter lists its switches with <b>korvane -c -h</b>.</p>");
    // A build given no web address names none.
    if (!makerWebAddress().isEmpty()) {
        // Passing both values in one arg call keeps a percent sequence inside the address from
        // being taken for a placeholder.
        text += QStringLiteral("<p>News, questions and the latest version: <a href=\"%1\">%2</a></p>")
                    .arg(makerWebAddress().toHtmlEscaped(), makerWebCaption().toHtmlEscaped());
    }
    return text;
}

}  // namespace

HelpWindow::HelpWindow(const QString& manualPage, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Help Topics"));
    text_ = new QLabel(helpText(manualPage), this);
    text_->setObjectName(QStringLiteral("helpText"));
    text_->setTextFormat(Qt::RichText);
    text_->setWordWrap(true);
    text_->setOpenExternalLinks(true);
    text_->setTextInteractionFlags(Qt::TextBrowserInteraction);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so the button box reports it as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (!manualPage.isEmpty()) {
        // The action role leaves the dialog open after a click.
        QPushButton* open = buttons->addButton(QStringLiteral("Open Manual"), QDialogButtonBox::ActionRole);
        open->setObjectName(QStringLiteral("openManual"));
        // Asks the desktop to open the manual by name; the path found earlier only decides whether
        // the button exists.
        connect(open, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(QUrl(QStringLiteral("man:korvane"))); });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

QString HelpWindow::text() const { return text_->text(); }

QString installedManualPage(const QString& programDirectory) {
    // A program in /opt/app/bin gives /opt/app/share/man, so a copy outside the system folders
    // finds its own manual.
    const QString besideProgram = QDir(programDirectory).filePath(QStringLiteral("../share/man"));
    // The first folder holding the page wins, so the program's own copy goes before the system's.
    // Without a match the result is empty.
    for (const QString& folder : {besideProgram, QStringLiteral("/usr/share/man"), QStringLiteral("/usr/local/share/man")}) {
        const QFileInfo page(QDir(folder).filePath(QLatin1String(kManualPageFile)));
        // cleanPath removes the ".." step, which would otherwise appear in the help text.
        if (page.isFile()) return QDir::cleanPath(page.absoluteFilePath());
    }
    return {};
}

}  // namespace korvane::viewer
