#pragma once

#include <memory>

#include <QObject>

class QProgressBar;
class QToolButton;
class QWidget;

namespace korvane {
class TLoaderThread;
}

namespace korvane::viewer {

// The data page's load in the background: the loader thread, the generation that tells its
// reports from those of a load given up, and the progress bar and stop button that show it.
class LoadRunner : public QObject {
    Q_OBJECT
public:
    // The progress bar and the stop button start hidden, as children of widgetParent.
    explicit LoadRunner(QWidget& widgetParent);
    ~LoadRunner() override;

    QProgressBar& progressBar() const { return *progressBar_; }
    QToolButton& stopButton() const { return *stopButton_; }

    // Shows the progress towards recordTotal and starts loader.
    void start(std::unique_ptr<TLoaderThread> loader, int recordTotal);
    // Asks the running load to stop; it still ends with finished().
    void requestStop();
    // Gives the running load up and waits for it; no finished() follows.
    void stop();
    bool running() const { return loader_ != nullptr; }

signals:
    // The load has ended, completely or stopped; the memory table is the page's again.
    void finished();

private:
    void progress(quint64 generation, int position);
    void done(quint64 generation);
    void showProgress(bool shown);

    std::unique_ptr<TLoaderThread> loader_;
    quint64 generation_ = 0;
    QProgressBar* progressBar_ = nullptr;
    QToolButton* stopButton_ = nullptr;
};

}  // namespace korvane::viewer
