#pragma once

#include <QDialog>
#include <QString>

class QLabel;

namespace korvane::viewer {

// The about box: program title and version, the year in the rights line, notices and the
// project's web address.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(const QString& versionText, QWidget* parent = nullptr);

    QString titleText() const;
    QString rightsText() const;

private:
    QLabel* versionLabel_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLabel* rightsLabel_ = nullptr;
};

}  // namespace korvane::viewer
