#pragma once

#include <QMainWindow>
#include <QStringList>

namespace korvane::viewer {

// The only window of window mode: the directory box, the table list, the information panel
// and the data page.
class T_frmPDX : public QMainWindow {
    Q_OBJECT
public:
    // arguments: the command-line arguments after the program path.
    explicit T_frmPDX(const QStringList& arguments = {}, QWidget* parent = nullptr);
};

}  // namespace korvane::viewer
