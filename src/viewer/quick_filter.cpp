#include "viewer/quick_filter.h"

#include <QLineEdit>
#include <QTimer>

#include "viewer/row_arrangement.h"

namespace korvane::viewer {

QuickFilter::QuickFilter(QLineEdit& line, RowArrangement& arrangement, QObject* parent)
    : QObject(parent), line_(line), arrangement_(arrangement) {
    pause_ = new QTimer(this);
    pause_->setSingleShot(true);
    pause_->setInterval(kPauseMilliseconds);
    connect(pause_, &QTimer::timeout, this, &QuickFilter::applyNow);
    connect(&line_, &QLineEdit::textChanged, this, &QuickFilter::typed);
    // Enter shows the rows without waiting.
    connect(&line_, &QLineEdit::returnPressed, this, &QuickFilter::applyNow);
}

void QuickFilter::typed() {
    arrangement_.holdText();
    pause_->start();
}

void QuickFilter::applyNow() {
    pause_->stop();
    arrangement_.setText(line_.text());
}

}  // namespace korvane::viewer
