#pragma once

#include <QDialog>
#include <QString>

class QLabel;

namespace korvane::viewer {

// The about box: program title and version, the year in the rights line, notices and the
// project's web address.
class T_frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit T_frmAbout(const QString& versionText, QWidget* parent = nullptr);

    QString titleText() const;
    QString rightsText() const;

private:
    QLabel* lbl_version_ = nullptr;
    QLabel* lbl_title_ = nullptr;
    QLabel* lbl_rights_ = nullptr;
};

}  // namespace korvane::viewer
