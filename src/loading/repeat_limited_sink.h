#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "common/error_sink.h"

namespace korvane {

// The error sink of one load. A column that fails in every record would otherwise write a
// line per record and bury the other errors: after the first entries of one sender and
// message, further ones are only counted, and finish() writes one line per such pair with
// the count. Safe to call from any thread.
class RepeatLimitedSink : public ErrorSink {
public:
    static constexpr std::size_t kEntriesPassedOn = 100;

    explicit RepeatLimitedSink(ErrorSink& target) : target_(target) {}
    RepeatLimitedSink(const RepeatLimitedSink&) = delete;
    RepeatLimitedSink& operator=(const RepeatLimitedSink&) = delete;
    ~RepeatLimitedSink() override { finish(); }

    void report(const ExceptionSender& sender, std::string_view message) noexcept override;
    using ErrorSink::report;

    // Writes the "repeated N more times" lines of the entries held back so far.
    void finish() noexcept;

private:
    using Key = std::tuple<std::string, std::string, std::string>;  // class, name, message
    struct Count {
        std::size_t seen = 0;
        std::size_t heldBack = 0;
    };

    ErrorSink& target_;
    std::mutex mutex_;
    std::map<Key, Count> counts_;
};

}  // namespace korvane
