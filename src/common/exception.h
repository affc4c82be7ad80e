#pragma once

#include <stdexcept>
#include <string>

namespace korvane {

// Root of the program's own errors. Each error class passes the name it is known by
// (EDbfError, EConvertError, ...), so callers that report an error can name its kind.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message, const char* className = "Exception")
        : std::runtime_error(message), className_(className) {}
    const char* className() const noexcept { return className_; }

private:
    const char* className_;
};

// Text that does not convert to a number, date or time.
class ConvertError : public Exception {
public:
    explicit ConvertError(const std::string& message) : Exception(message, "EConvertError") {}
};

// printf-style formatting into a std::string, for the fixed message texts.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

}  // namespace korvane
