#include "viewer/frm_pdx.h"

#include <QApplication>

namespace korvane::viewer {

T_frmPDX::T_frmPDX(const QStringList& arguments, QWidget* parent) : QMainWindow(parent) {
    (void)arguments;
    setWindowTitle(QApplication::applicationName());
    resize(532, 468);
    setMinimumSize(530, 300);
}

}  // namespace korvane::viewer
