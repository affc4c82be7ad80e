#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

#include <QObject>

#include "viewer/row_layout.h"

namespace korvane {
class MemoryTable;
}

namespace korvane::viewer {

// Lays the grid's rows out on a thread of its own without holding anything up: no dialog, no
// input held back. A new build gives up the one under way, which ends on its own soon after;
// only the newest build reports.
class LayoutWorker : public QObject {
    Q_OBJECT
public:
    explicit LayoutWorker(QObject* parent = nullptr);
    // Waits for every build still reading the table.
    ~LayoutWorker() override;

    // Builds request over table, which must stay as it is until built() or waitForNone().
    void start(const MemoryTable& table, const RowRequest& request);
    // Gives the build under way up; no built() follows for it.
    void cancel();
    // Gives every build up and waits until none reads the table any more.
    void waitForNone();
    // A build whose result is awaited.
    bool running() const { return awaited_ != 0; }
    // How far the awaited build has come, 0 to 1.
    double progress() const;

    // The layout the last built() announced.
    std::unique_ptr<RowLayout> takeLayout() { return std::move(layout_); }

signals:
    void built();

private:
    struct Run {
        std::uint64_t id = 0;
        BuildProgress progress;
        std::unique_ptr<RowLayout> layout;
        std::exception_ptr failure;
        std::thread thread;
    };
    void ended(std::uint64_t id);

    std::vector<std::unique_ptr<Run>> runs_;
    std::uint64_t lastId_ = 0;
    std::uint64_t awaited_ = 0;  // the run whose layout is wanted, 0 for none
    std::unique_ptr<RowLayout> layout_;
};

}  // namespace korvane::viewer
