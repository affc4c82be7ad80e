#pragma once

#include <string>

#include "common/exception.h"

namespace korvane {

// Every failure the Paradox reader raises itself: damaged headers, pages, fields and blobs.
class ParadoxError : public Exception {
public:
    explicit ParadoxError(const std::string& message) : Exception(message, "ETabrixError") {}
};

// A table or blob file that cannot be opened (missing, no permission, ...).
class ParadoxFileOpenError : public Exception {
public:
    explicit ParadoxFileOpenError(const std::string& message) : Exception(message, "EFOpenError") {}
};

}  // namespace korvane
