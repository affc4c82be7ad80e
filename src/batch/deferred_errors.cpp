#include "batch/deferred_errors.h"

namespace korvane {

void DeferredErrors::report(const ExceptionSender& sender, std::string_view message) noexcept {
    try {
        const std::lock_guard lock(mutex_);
        kept_.emplace_back(sender, std::string(message));
    } catch (...) {
        // Out of memory: the entry is lost, the export goes on.
    }
}

void DeferredErrors::replayTo(ErrorSink& target) noexcept {
    std::vector<std::pair<ExceptionSender, std::string>> kept;
    {
        const std::lock_guard lock(mutex_);
        kept.swap(kept_);
    }
    for (const auto& [sender, message] : kept) target.report(sender, message);
}

}  // namespace korvane
