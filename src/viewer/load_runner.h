#pragma once

#include <memory>

#include <QObject>

class QProgressBar;
class QToolButton;
class QWidget;

namespace korvane {
class BackgroundLoad;
}

namespace korvane::viewer {

// The data page's load in the background: the load on its thread, the generation that tells its
// reports from those of a load given up, and the progress bar and stop button that show it.
class LoadRunner : public QObject {
    Q_OBJECT
public:
    // The progress bar and the stop button start hidden, as children of widgetParent.
    explicit LoadRunner(QWidget& widgetParent);
    ~LoadRunner() override;

    QProgressBar& progressBar() const { return *progressBar_; }
    QToolButton& stopButton() const { return *stopButton_; }

    // Shows the progress towards recordTotal and starts load.
    void start(std::unique_ptr<BackgroundLoad> load, int recordTotal);
    // Asks the running load to stop; it still ends with finished().
    void requestStop();
    // Gives the running load up and waits for it; no finished() follows.
    void stop();
    bool running() const { return load_ != nullptr; }

signals:
    // The load has ended, completely or stopped; the memory table is the page's again.
    void finished();

private:
    void progress(quint64 generation, int position);
    void done(quint64 generation);
    void showProgress(bool shown);

    std::unique_ptr<BackgroundLoad> load_;
    quint64 generation_ = 0;
    QProgressBar* progressBar_ = nullptr;
    QToolButton* stopButton_ = nullptr;
};

}  // namespace korvane::viewer
