#pragma once

#include <string>

#include "common/exception.h"

namespace korvane {

// Every failure the Paradox reader raises itself: damaged headers, pages, fields and blobs.
class ETabrixError : public Exception {
public:
    explicit ETabrixError(const std::string& message) : Exception(message, "ETabrixError") {}
};

// A table or blob file that cannot be opened (missing, no permission, ...).
class ETabrixFileOpenError : public Exception {
public:
    explicit ETabrixFileOpenError(const std::string& message) : Exception(message, "EFOpenError") {}
};

}  // namespace korvane
