#pragma once

#include <string>
#include <utility>

#include "common/exception.h"

namespace korvane {

// A table the reader cannot read (bad version byte, bad descriptors, bad field count).
class DbfError : public Exception {
public:
    explicit DbfError(const std::string& message) : Exception(message, "EDbfError") {}
};

// The silent abort: an open that is cancelled without a message of the reader's own.
// Callers show their own text; the message is the platform's generic one.
class SilentAbort : public Exception {
public:
    SilentAbort();
};

// A blob stream asked of a field that is no blob field.
class InvalidCastError : public Exception {
public:
    InvalidCastError();
};

// A field value asked for in a form its type cannot give.
class DatabaseError : public Exception {
public:
    explicit DatabaseError(const std::string& message) : Exception(message, "EDatabaseError") {}
};

// A file that exists but cannot be opened or read. reason: the system's words for why.
class FileOpenError : public Exception {
public:
    explicit FileOpenError(const std::string& message, std::string reason = {})
        : Exception(message, "EFOpenError"), reason_(std::move(reason)) {}
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};
class ReadError : public Exception {
public:
    explicit ReadError(const std::string& message) : Exception(message, "EReadError") {}
};

}  // namespace korvane
