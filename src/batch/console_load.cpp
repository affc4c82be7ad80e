#include "batch/console_load.h"

namespace korvane {

ConsoleLoad::ConsoleLoad(bool quiet, ConsoleDriver& driver) : quiet_(quiet), driver_(driver) {}

void ConsoleLoad::run(TableReader& reader, MemoryTable& batch, const BatchTaker& take) {
    progress_.emplace(reader.schema().expectedRecords, quiet_, driver_);
    try {
        while (reader.next(batch)) take(batch);
    } catch (...) {
        progress_->abandon();
        throw;
    }
    progress_->close();
}

void ConsoleLoad::progress(std::int32_t recordNumber) {
    if (progress_) progress_->show(recordNumber);
}

}  // namespace korvane
