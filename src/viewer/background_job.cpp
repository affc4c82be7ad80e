#include "viewer/background_job.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QProgressDialog>

#include "viewer/row_layout.h"

namespace korvane::viewer {

namespace {

// A job shorter than this shows no dialog; until then input waits.
constexpr int kQuietMilliseconds = 400;
constexpr auto kPollInterval = std::chrono::milliseconds(15);
constexpr int kProgressSteps = 1000;

}  // namespace

bool runInBackground(QWidget* parent, const QString& label, BuildProgress& progress,
                     const std::function<void()>& work) {
    std::atomic<bool> finished{false};
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
    });
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    QElapsedTimer clock;
    clock.start();
    QPointer<QProgressDialog> dialog;
    while (!finished) {
        if (dialog == nullptr && clock.elapsed() >= kQuietMilliseconds) {
            dialog = new QProgressDialog(label, QStringLiteral("Cancel"), 0, kProgressSteps, parent);
            dialog->setObjectName(QStringLiteral("backgroundProgress"));
            dialog->setWindowModality(Qt::WindowModal);
            dialog->setMinimumDuration(0);
            dialog->setAutoClose(false);
            dialog->setAutoReset(false);
            QObject::connect(dialog, &QProgressDialog::canceled, [&progress] { progress.cancelled = true; });
            dialog->show();
        }
        if (dialog != nullptr) {
            const auto total = std::max<std::int64_t>(progress.total, 1);
            dialog->setValue(static_cast<int>(std::min<std::int64_t>(progress.done, total) * kProgressSteps / total));
        }
        // Before the dialog shows, nothing may reach the window that could change the table.
        QCoreApplication::processEvents(dialog != nullptr ? QEventLoop::AllEvents
                                                          : QEventLoop::ExcludeUserInputEvents);
        if (!finished) std::this_thread::sleep_for(kPollInterval);
    }
    worker.join();
    QGuiApplication::restoreOverrideCursor();
    delete dialog.data();
    if (failure) std::rethrow_exception(failure);
    return !progress.cancelled;
}

}  // namespace korvane::viewer
