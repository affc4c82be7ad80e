#pragma once

#include <QObject>

class QLineEdit;
class QTimer;

namespace korvane::viewer {

class RowArrangement;

// Filters the grid as the user types into the filter line: every key goes into the line at
// once, gives up the rows being laid out for the text before it, and the rows for the text
// are laid out once the typing pauses, on a thread of their own.
class QuickFilter : public QObject {
    Q_OBJECT
public:
    // How long the typing must pause before the rows are laid out.
    static constexpr int kPauseMilliseconds = 300;

    QuickFilter(QLineEdit& line, RowArrangement& arrangement, QObject* parent);

    // Lays the rows out for the line's text now, without waiting for the pause.
    void applyNow();

private:
    void typed();

    QLineEdit& line_;
    RowArrangement& arrangement_;
    QTimer* pause_ = nullptr;
};

}  // namespace korvane::viewer
