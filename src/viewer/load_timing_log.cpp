#include "viewer/load_timing_log.h"

#include <cstdio>

#include <QAbstractItemModel>
#include <QDateTime>
#include <QEvent>
#include <QWidget>

namespace korvane::viewer {

LoadTimingLog* LoadTimingLog::createIfAsked(QWidget& viewport, const QAbstractItemModel& model, QObject& owner) {
    if (!qEnvironmentVariableIsSet("KORVANE_BENCH_TIMING")) return nullptr;
    return new LoadTimingLog(viewport, model, owner);
}

LoadTimingLog::LoadTimingLog(QWidget& viewport, const QAbstractItemModel& model, QObject& owner)
    : QObject(&owner), model_(model) {
    viewport.installEventFilter(this);
}

void LoadTimingLog::loadStarted() {
    sinceStart_.start();
    firstRowsAwaited_ = true;
    loadedRowsAwaited_ = false;
    write("load started", 0);
}

void LoadTimingLog::loadEnded(qint64 records) {
    records_ = records;
    loadedRowsAwaited_ = true;
    write("load ended", records);
}

// A paint of the viewport is what the user sees.
bool LoadTimingLog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Paint || (!firstRowsAwaited_ && !loadedRowsAwaited_) || model_.rowCount() == 0) {
        return QObject::eventFilter(watched, event);
    }
    // The filter sees the paint before the viewport does: the lines are written once it is over.
    const bool firstRows = firstRowsAwaited_;
    const bool loadedRows = loadedRowsAwaited_;
    const qint64 rows = model_.rowCount();
    firstRowsAwaited_ = loadedRowsAwaited_ = false;
    QMetaObject::invokeMethod(
        this,
        [this, firstRows, loadedRows, rows] {
            if (firstRows) write("first rows painted", rows);
            if (loadedRows) write("loaded rows painted", records_);
        },
        Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void LoadTimingLog::write(const char* what, qint64 count) const {
    std::fprintf(stderr, "korvane-timing: %s at %lld ms, %lld ms after the load started, %lld rows\n", what,
                 static_cast<long long>(QDateTime::currentMSecsSinceEpoch()),
                 static_cast<long long>(sinceStart_.isValid() ? sinceStart_.elapsed() : 0),
                 static_cast<long long>(count));
    std::fflush(stderr);
}

}  // namespace korvane::viewer
