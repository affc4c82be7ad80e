#pragma once

#include <ctime>
#include <string>

#include "app/process_context.h"

namespace korvane::test {

// Installs a ProcessContext over a given settings folder for a test's lifetime, then restores
// the previous instance (and with it the previous error sink).
class ScopedProcessContext {
public:
    explicit ScopedProcessContext(const std::string& settingsDir, std::time_t startTime = std::time(nullptr));
    ~ScopedProcessContext();
    ScopedProcessContext(const ScopedProcessContext&) = delete;
    ScopedProcessContext& operator=(const ScopedProcessContext&) = delete;
    ProcessContext& get() { return context_; }

private:
    ProcessContext context_;
    ProcessContext* previous_;
};

}  // namespace korvane::test
