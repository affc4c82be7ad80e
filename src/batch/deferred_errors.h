#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common/error_sink.h"

namespace korvane {

// Keeps the errors reported to it until replayTo() passes them on in their order: an export
// that runs while its table is still being loaded reports after the load, as it would when
// the table was loaded first.
class DeferredErrors : public ErrorSink {
public:
    void report(const ExceptionSender& sender, std::string_view message) noexcept override;
    using ErrorSink::report;

    void replayTo(ErrorSink& target) noexcept;

private:
    std::mutex mutex_;
    std::vector<std::pair<ExceptionSender, std::string>> kept_;
};

// Takes every error and keeps none: the passes that only measure a table report nothing, the
// load proper reports its errors once.
class DiscardedErrors : public ErrorSink {
public:
    void report(const ExceptionSender&, std::string_view) noexcept override {}
    using ErrorSink::report;
};

}  // namespace korvane
