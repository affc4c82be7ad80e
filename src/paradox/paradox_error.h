#pragma once

#include <string>
#include <utility>

#include "common/exception.h"

namespace korvane {

// Every failure the Paradox reader raises itself: damaged headers, pages, fields and blobs.
class ParadoxError : public Exception {
public:
    explicit ParadoxError(const std::string& message) : Exception(message, "ETabrixError") {}
};

// The header states a header size below the reader's minimum; every other check still
// waits. A caller may read the parameters itself and supply them.
class ParadoxHeaderSizeError : public ParadoxError {
public:
    using ParadoxError::ParadoxError;
};

// The table file is not its header plus whole pages; IgnoreFileSize reads the whole ones.
class ParadoxFileSizeError : public ParadoxError {
public:
    using ParadoxError::ParadoxError;
};

// A table or blob file that cannot be opened (missing, no permission, ...).
// reason: the system's words for why.
class ParadoxFileOpenError : public Exception {
public:
    explicit ParadoxFileOpenError(const std::string& message, std::string reason = {})
        : Exception(message, "EFOpenError"), reason_(std::move(reason)) {}
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

}  // namespace korvane
