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
    problems_ = reader.problems();
    const TableSchema& schema = reader.schema();
    if (problems_.statedRecords > 0) {
        // Slots counted from the file's length are known before the read; an estimate only once read.
        const std::int64_t found = schema.expectedRecordsEstimated ? progress_->shownNumber() : schema.expectedRecords;
        progress_->closeCut(found, problems_.statedRecords);
        return;
    }
    progress_->close(schema.expectedRecordsEstimated);
}

void ConsoleLoad::progress(std::int32_t recordNumber) {
    if (progress_) progress_->show(recordNumber);
}

}  // namespace korvane
