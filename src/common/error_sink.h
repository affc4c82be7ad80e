#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace korvane {

// Who reported an error. The exception log shows the class name and, in parentheses, the
// component name. Both are empty for "no sender"; when a caller cannot tell what it is, it
// passes unknown() and the line shows "N/A" for both.
struct ExceptionSender {
    std::string className;
    std::string name;

    static ExceptionSender none() { return {}; }
    static ExceptionSender unknown() { return {"N/A", "N/A"}; }
    static ExceptionSender of(std::string className, std::string name = {}) {
        return {std::move(className), std::move(name)};
    }
};

// Where the readers, loaders and writers send the errors they survive. The process log is
// the usual one; a caller that wants the errors elsewhere (a test, a future embedding) passes
// its own. Implementations must be callable from any thread and never throw.
class ErrorSink {
public:
    virtual ~ErrorSink() = default;

    virtual void report(const ExceptionSender& sender, std::string_view message) noexcept = 0;
    void report(const ExceptionSender& sender, const std::exception& e) noexcept;
    // For use inside a catch block: reports std::current_exception(), whatever its type.
    void reportCurrent(const ExceptionSender& sender) noexcept;

    // The sink installed for the process; standard error until the program installs its log.
    static ErrorSink& current();
    // Installs sink (null to go back to standard error); returns the one installed before.
    static ErrorSink* install(ErrorSink* sink);
};

}  // namespace korvane
