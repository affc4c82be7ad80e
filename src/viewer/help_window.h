#pragma once

#include <QDialog>
#include <QString>

class QLabel;

namespace korvane::viewer {

// "Help Topics": where help is. The manual page, when it is installed, with a button that
// opens it in the desktop's help viewer; the console's own usage text; the project's web page.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    // manualPage: the installed manual page's file, empty when there is none.
    explicit HelpWindow(const QString& manualPage, QWidget* parent = nullptr);

    QString text() const;

private:
    QLabel* text_ = nullptr;
};

// The manual page installed with the program in programDirectory (its bin folder), else
// in the system's manual folders; empty when there is none.
QString installedManualPage(const QString& programDirectory);

}  // namespace korvane::viewer
