#include "viewer/load_runner.h"

#include <algorithm>

#include <QProgressBar>
#include <QToolButton>

#include "loading/background_load.h"

namespace korvane::viewer {

LoadRunner::LoadRunner(QWidget& widgetParent) : QObject(&widgetParent) {
    progressBar_ = new QProgressBar(&widgetParent);
    progressBar_->setObjectName(QStringLiteral("cxProgressBar"));
    progressBar_->setMaximumWidth(200);
    progressBar_->hide();

    stopButton_ = new QToolButton(&widgetParent);
    stopButton_->setObjectName(QStringLiteral("btn_Stop"));
    stopButton_->setText(QStringLiteral("Stop"));
    stopButton_->hide();
    connect(stopButton_, &QToolButton::clicked, this, &LoadRunner::requestStop);
}

// The load writes into a table it does not own: it ends before its owner goes.
LoadRunner::~LoadRunner() { stop(); }

// The load reports on its own thread; both events are queued into this object's thread and
// dropped there when they belong to a load given up.
void LoadRunner::start(std::unique_ptr<BackgroundLoad> load, int recordTotal) {
    progressBar_->setRange(0, std::max(recordTotal, 1));
    progressBar_->setValue(0);
    showProgress(true);

    const quint64 generation = ++generation_;
    load->onProgress = [this, generation](std::int32_t position) {
        QMetaObject::invokeMethod(this, [this, generation, position] { progress(generation, position); },
                                  Qt::QueuedConnection);
    };
    load->onDone = [this, generation] {
        QMetaObject::invokeMethod(this, [this, generation] { done(generation); }, Qt::QueuedConnection);
    };
    load_ = std::move(load);
    load_->start();
}

void LoadRunner::requestStop() {
    if (load_) load_->terminate();
}

void LoadRunner::stop() {
    if (!load_) return;
    // The old load's events must no longer arrive, and the table must be free again before it
    // is prepared anew: the load looks for the stop request before every field, so the wait
    // is short.
    ++generation_;
    load_->terminate();
    load_->waitFor();
    load_.reset();
}

void LoadRunner::progress(quint64 generation, int position) {
    if (generation != generation_) return;
    progressBar_->setValue(std::min(position, progressBar_->maximum()));
}

void LoadRunner::done(quint64 generation) {
    if (generation != generation_ || !load_) return;
    load_->waitFor();
    load_.reset();
    showProgress(false);
    emit finished();
}

void LoadRunner::showProgress(bool shown) {
    progressBar_->setVisible(shown);
    stopButton_->setVisible(shown);
}

}  // namespace korvane::viewer
