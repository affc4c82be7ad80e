#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "common/error_sink.h"

namespace korvane {

// How the conversion of one table ended.
enum class TableResult {
    Converted,     // exported, and nothing was reported on the way
    WithProblems,  // exported, but the load or the export reported errors (a field that could
                   // not be read, a missing memo file, a text cut to fit a cell)
    Refused,       // not read: no table, or one its reader refused
    NotExported,   // read, but its export failed
};

// What the conversion of one table tells the batch: its end, the reason of a refusal or a
// failed export, how many records it gave and the errors reported on the way. It is also
// the sink of those errors, which it counts and passes on.
class TableReport : public ErrorSink {
public:
    // Errors go on to target (the process log, usually).
    explicit TableReport(ErrorSink& target = ErrorSink::current()) : target_(target) {}

    void report(const ExceptionSender& sender, std::string_view message) noexcept override;
    using ErrorSink::report;

    void refuse(std::string reason);
    void exportFailed(std::string reason);
    void setRecords(std::uint64_t records) { records_ = records; }
    // The load met something it has told on the console already (a memo file it could not
    // read, a file shorter than its header says): the table is one with problems.
    void markLoadProblem() { loadProblem_ = true; }

    TableResult result() const;
    const std::string& reason() const { return reason_; }
    std::uint64_t records() const { return records_; }
    // Errors reported to the log on the way.
    std::size_t problems() const { return problems_.load(); }
    // The first error reported, for the console line that says there were problems.
    std::string firstProblem() const;

private:
    ErrorSink& target_;
    TableResult end_ = TableResult::Converted;
    std::string reason_;
    std::uint64_t records_ = 0;
    bool loadProblem_ = false;
    std::atomic<std::size_t> problems_{0};
    mutable std::mutex firstMutex_;
    std::string firstProblem_;
};

// The message of the exception being handled (for use inside a catch block).
std::string currentExceptionMessage();

}  // namespace korvane
