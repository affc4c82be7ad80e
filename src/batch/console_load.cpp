#include "batch/console_load.h"

#include "loading/table_load.h"

namespace korvane {

ConsoleLoad::ConsoleLoad(LoadRequest request, bool quiet, ConsoleDriver& driver)
    : request_(std::move(request)), quiet_(quiet), progress_(request_.recordTotal, quiet, driver) {}

void ConsoleLoad::run() {
    try {
        problems_ = loadTable(request_, *this);
    } catch (...) {
        progress_.abandon();
        throw;
    }
    const bool paradox = request_.kind == TableKind::Paradox;
    if (problems_.statedRecords > 0) {
        // A dBase table's slots are known before the load; a Paradox table's only once read.
        const std::int64_t found = paradox ? progress_.shownNumber() : request_.recordTotal;
        progress_.closeCut(found, problems_.statedRecords);
        return;
    }
    progress_.close(paradox);
}

// A Paradox load counts the records it has appended; a dBase load the ones stored before
// the record it is reading, and the line shows the number of that record.
void ConsoleLoad::progress(std::int32_t value) {
    progress_.show(request_.kind == TableKind::Dbase ? value + 1 : value);
}

}  // namespace korvane
