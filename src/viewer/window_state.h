#pragma once

#include <string>

#include <QRect>
#include <QSize>
#include <QString>

class QMainWindow;

namespace korvane::viewer {

// The window comes back as it was left: its place and size (or that it filled the screen),
// the split of the table list's panel, the data page's switches, the page shown and the
// table selected. A settings file without these keys gives a first window that shows the
// data page's buttons on one row, centred on the screen.
class WindowState {
public:
    // window: the main window, with its data page and table list built and named.
    WindowState(QMainWindow& window, std::string iniFile);

    // Before the window shows: its place and size, and the panel's split.
    void restoreFrame();
    // Before the first table loads: each switch of the data page as it was left.
    void restoreSwitches();
    // The page and the table the window was left with; the table is a file name of the
    // directory listed. A start on the data page is written off at once, so that a table
    // that brought the program down is not loaded again at every start.
    bool leftOnDataPage() const;
    QString leftTable() const;
    void forgetDataPage() const;

    void save() const;

private:
    QMainWindow& window_;
    std::string iniFile_;
};

// The first size of a window on a screen of available room whose data page needs barsWidth
// for its buttons on one row: that wide where the screen allows, and high enough for a
// grid of some twenty rows, never below the design size.
QSize firstWindowSize(const QRect& available, int barsWidth);
// The place and size a saved geometry gets on screens whose room is available: kept when it
// lies on one, else the same size centred on the first (shrunk to fit it).
QRect placedOnScreen(const QRect& saved, const QRect& available, bool onAScreen);

}  // namespace korvane::viewer
