#pragma once

#include <string>
#include <vector>

#include "support/scoped_process_context.h"
#include "support/temp_dir.h"

namespace korvane::test {

// An exception log of the test's own: a ProcessContext over a temporary folder, installed for the
// test's life.
class CapturedLog {
public:
    CapturedLog() : globals_(dir_.path()) {}
    // "class\t(name) message" of each line written so far; none before the first entry.
    std::vector<std::string> entries() const;

private:
    TempDir dir_;
    mutable ScopedProcessContext globals_;
};

}  // namespace korvane::test
