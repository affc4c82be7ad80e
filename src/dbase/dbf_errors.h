#pragma once

#include <string>

#include "common/exception.h"

namespace korvane {

// A table the reader cannot read (bad version byte, bad descriptors, bad field count).
class EDbfError : public Exception {
public:
    explicit EDbfError(const std::string& message) : Exception(message, "EDbfError") {}
};

// The silent abort: an open that is cancelled without a message of the reader's own.
// Callers show their own text; the message is the platform's generic one.
class EAbort : public Exception {
public:
    EAbort();
};

// A blob stream asked of a field that is no blob field.
class EInvalidCast : public Exception {
public:
    EInvalidCast();
};

// A field value asked for in a form its type cannot give.
class EDatabaseError : public Exception {
public:
    explicit EDatabaseError(const std::string& message) : Exception(message, "EDatabaseError") {}
};

// A file that exists but cannot be opened or read.
class EFOpenError : public Exception {
public:
    explicit EFOpenError(const std::string& message) : Exception(message, "EFOpenError") {}
};
class EReadError : public Exception {
public:
    explicit EReadError(const std::string& message) : Exception(message, "EReadError") {}
};

}  // namespace korvane
