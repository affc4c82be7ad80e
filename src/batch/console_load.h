#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "batch/console_driver.h"
#include "batch/console_progress.h"
#include "loading/load_problems.h"
#include "loading/table_reader.h"

namespace korvane {

// A table read for a console run, with its progress line (the number of the record being
// read; a dBase total counts deleted records too). It never stops the read early.
//
// Life: make it, open the table with it as the options' observer, then run: the line starts
// at the console cursor's column when run starts. An error that ends the read reaches the
// caller after the line has been left as it stood and the records read before it were put in
// the batch (but not handed on).
class ConsoleLoad : public LoadObserver {
public:
    using BatchTaker = std::function<void(MemoryTable& batch)>;

    explicit ConsoleLoad(bool quiet, ConsoleDriver& driver = ConsoleDriver::standard());
    ConsoleLoad(const ConsoleLoad&) = delete;
    ConsoleLoad& operator=(const ConsoleLoad&) = delete;

    // Every batch of the reader into batch (prepared by the reader), each handed to take;
    // then the closing progress line: when the table's record total is an estimate (a
    // Paradox table's) it gives the records read; for a table whose file ends before the
    // records it states, it says so.
    void run(TableReader& reader, MemoryTable& batch, const BatchTaker& take);
    // What the read met (after run()).
    const LoadProblems& problems() const { return problems_; }

    bool quiet() const { return quiet_; }
    std::int32_t shownNumber() const { return progress_ ? progress_->shownNumber() : 0; }

    bool stopRequested() const override { return false; }
    bool asksToStop() const override { return false; }
    void progress(std::int32_t recordNumber) override;

private:
    bool quiet_;
    ConsoleDriver& driver_;
    std::optional<ConsoleProgress> progress_;
    LoadProblems problems_;
};

}  // namespace korvane
