#pragma once

#include <QElapsedTimer>
#include <QObject>

class QAbstractItemModel;
class QWidget;

namespace korvane::viewer {

// For the benchmark (bench/window-load): with KORVANE_BENCH_TIMING set in the environment, a
// load writes to stderr when the grid first paints rows of it and when it paints the table
// once loaded, each with the wall clock (milliseconds since the epoch, for a script that
// started the program) and the milliseconds since the load started. Without the variable no
// object is made and nothing is watched.
class LoadTimingLog : public QObject {
public:
    // The log over grid's viewport and model, owned by owner; nullptr when no timing is asked for.
    static LoadTimingLog* createIfAsked(QWidget& viewport, const QAbstractItemModel& model, QObject& owner);

    void loadStarted();
    void loadEnded(qint64 records);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LoadTimingLog(QWidget& viewport, const QAbstractItemModel& model, QObject& owner);
    void write(const char* what, qint64 count) const;

    const QAbstractItemModel& model_;
    QElapsedTimer sinceStart_;
    // A small table may be loaded before the grid first paints: that paint is both.
    bool firstRowsAwaited_ = false;
    bool loadedRowsAwaited_ = false;
    qint64 records_ = 0;
};

}  // namespace korvane::viewer
