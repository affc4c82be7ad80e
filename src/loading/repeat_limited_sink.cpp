#include "loading/repeat_limited_sink.h"

#include <vector>

#include "common/exception.h"
#include "loading/loading_messages.h"

namespace korvane {

void RepeatLimitedSink::report(const ExceptionSender& sender, std::string_view message) noexcept {
    try {
        {
            const std::lock_guard lock(mutex_);
            Count& count = counts_[Key{sender.className, sender.name, std::string(message)}];
            if (++count.seen > kEntriesPassedOn) {
                ++count.heldBack;
                return;
            }
        }
        target_.report(sender, message);
    } catch (...) {
        // Counting needs memory; without it the entry goes on rather than being lost.
        target_.report(sender, message);
    }
}

void RepeatLimitedSink::finish() noexcept {
    try {
        std::vector<std::pair<ExceptionSender, std::string>> lines;
        {
            const std::lock_guard lock(mutex_);
            for (auto& [key, count] : counts_) {
                if (count.heldBack == 0) continue;
                const auto& [className, name, message] = key;
                lines.emplace_back(ExceptionSender::of(className, name),
                                   message + format(loading_messages::kRepeatedMoreTimes, count.heldBack));
                count.heldBack = 0;
            }
        }
        for (const auto& [sender, line] : lines) target_.report(sender, line);
    } catch (...) {
        // The summary is lost only when no memory is left for it.
    }
}

}  // namespace korvane
