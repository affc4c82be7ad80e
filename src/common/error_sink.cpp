#include "common/error_sink.h"

#include <atomic>
#include <cstdio>

#include "common/common_messages.h"

namespace korvane {
namespace {

// Before the program has installed its log, an error still has to show somewhere.
class StandardErrorSink : public ErrorSink {
public:
    void report(const ExceptionSender& sender, std::string_view message) noexcept override {
        std::fprintf(stderr, "%s\t(%s) %.*s\n", sender.className.c_str(), sender.name.c_str(),
                     static_cast<int>(message.size()), message.data());
    }
};

std::atomic<ErrorSink*> installedSink{nullptr};

}  // namespace

void ErrorSink::report(const ExceptionSender& sender, const std::exception& e) noexcept {
    report(sender, std::string_view(e.what()));
}

void ErrorSink::reportCurrent(const ExceptionSender& sender) noexcept {
    const std::exception_ptr current = std::current_exception();
    if (!current) {
        report(sender, messages::kUnknownException);
        return;
    }
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& e) {
        report(sender, e);
    } catch (...) {
        report(sender, messages::kUnknownException);
    }
}

ErrorSink& ErrorSink::current() {
    if (ErrorSink* installed = installedSink.load()) return *installed;
    static StandardErrorSink standardError;
    return standardError;
}

ErrorSink* ErrorSink::install(ErrorSink* sink) { return installedSink.exchange(sink); }

}  // namespace korvane
