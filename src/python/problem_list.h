#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "common/error_sink.h"

namespace korvane {

// The problems of a table's reads, kept for the caller instead of the exception log: each a
// line "Sender (name): message" as the log would show it. Callable from any thread.
class ProblemList : public ErrorSink {
public:
    void report(const ExceptionSender& sender, std::string_view message) noexcept override;
    using ErrorSink::report;

    std::vector<std::string> lines() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace korvane
