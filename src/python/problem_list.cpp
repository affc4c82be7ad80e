#include "python/problem_list.h"

namespace korvane {

void ProblemList::report(const ExceptionSender& sender, std::string_view message) noexcept {
    try {
        std::string line;
        if (!sender.className.empty()) {
            line += sender.className;
            if (!sender.name.empty()) line += " (" + sender.name + ")";
            line += ": ";
        }
        line += message;
        const std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
    } catch (...) {
        // Out of memory while noting a problem: the problem is lost, the read goes on.
    }
}

std::vector<std::string> ProblemList::lines() const {
    const std::lock_guard lock(mutex_);
    return lines_;
}

void ProblemList::clear() {
    const std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace korvane
