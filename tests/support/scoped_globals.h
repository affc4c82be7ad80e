#pragma once

#include <ctime>
#include <string>

#include "app/process_context.h"

namespace korvane::test {

// Installs a ProcessContext over a given settings folder for a test's lifetime, then restores
// the previous instance (and with it the previous error sink).
class ScopedGlobals {
public:
    explicit ScopedGlobals(const std::string& settingsDir, std::time_t startTime = std::time(nullptr));
    ~ScopedGlobals();
    ScopedGlobals(const ScopedGlobals&) = delete;
    ScopedGlobals& operator=(const ScopedGlobals&) = delete;
    ProcessContext& get() { return globals_; }

private:
    ProcessContext globals_;
    ProcessContext* previous_;
};

}  // namespace korvane::test
