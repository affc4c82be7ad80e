/*
 * Collects the errors reported while one table converts, passing each on to the target sink, and
 * works out from them and the recorded end how the conversion went.
 */
#include "batch/table_report.h"

#include <exception>

namespace korvane {

void TableReport::report(const ExceptionSender& sender, std::string_view message) noexcept {
    // fetch_add returns the old count, so exactly one thread sees 0 and stores the first message.
    if (problems_.fetch_add(1) == 0) {
        try {
            const std::lock_guard lock(firstMutex_);
            firstProblem_ = std::string(message);
        } catch (...) {
            // Out of memory: the count still tells.
        }
    }
    target_.report(sender, message);
}

void TableReport::refuse(std::string reason) {
    end_ = TableResult::Refused;
    reason_ = std::move(reason);
}

void TableReport::exportFailed(std::string reason) {
    end_ = TableResult::NotExported;
    reason_ = std::move(reason);
}

TableResult TableReport::result() const {
    // A refusal or failed export outranks any problems counted.
    if (end_ != TableResult::Converted) return end_;
    return problems() == 0 && !loadProblem_ ? TableResult::Converted : TableResult::WithProblems;
}

std::string TableReport::firstProblem() const {
    const std::lock_guard lock(firstMutex_);
    return firstProblem_;
}

std::string currentExceptionMessage() {
    try {
        // Rethrows the current exception to learn its type; with none being handled this would
        // terminate the program.
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return {};
    }
}

}  // namespace korvane
