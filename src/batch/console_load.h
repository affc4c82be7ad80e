#pragma once

#include <cstdint>

#include "batch/console_driver.h"
#include "batch/console_progress.h"
#include "loading/load_problems.h"
#include "loading/load_request.h"

namespace korvane {

// A load run inline on the calling thread for a console run: never stops early, and writes
// the progress line (the number of the record being loaded; a dBase total counts deleted
// records too). An error that ends the load reaches the caller after the record being
// appended has been stored and the reader released.
class ConsoleLoad : private LoadObserver {
public:
    // Takes the console cursor's column now: the progress line is rewritten from there.
    ConsoleLoad(LoadRequest request, bool quiet, ConsoleDriver& driver = ConsoleDriver::standard());
    ConsoleLoad(const ConsoleLoad&) = delete;
    ConsoleLoad& operator=(const ConsoleLoad&) = delete;

    // The load, then the closing progress line: for a Paradox table, whose record total is
    // an estimate, it gives the records read; for a table whose file ends before the records
    // it states, it says so.
    void run();
    // What the load met (after run()).
    const LoadProblems& problems() const { return problems_; }

    const LoadRequest& request() const { return request_; }
    bool quiet() const { return quiet_; }
    std::int32_t shownNumber() const { return progress_.shownNumber(); }

private:
    bool stopRequested() const override { return false; }
    void progress(std::int32_t value) override;

    LoadRequest request_;
    bool quiet_;
    ConsoleProgress progress_;
    LoadProblems problems_;
};

}  // namespace korvane
