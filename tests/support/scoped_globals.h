#pragma once

#include <ctime>
#include <string>

#include "app/process_context.h"

namespace korvane {

// Installs a TGlobals over a given settings folder for a test's lifetime, then restores
// the previous instance (and with it the previous error sink).
class ScopedGlobals {
public:
    explicit ScopedGlobals(const std::string& settingsDir, std::time_t startTime = std::time(nullptr))
        : globals_(GlobalsLocation{GlobalsLocation::fromEnvironment().appDir, settingsDir, startTime}),
          previous_(installGlobals(&globals_)) {}
    ~ScopedGlobals() { installGlobals(previous_); }
    ScopedGlobals(const ScopedGlobals&) = delete;
    ScopedGlobals& operator=(const ScopedGlobals&) = delete;
    TGlobals& get() { return globals_; }

private:
    TGlobals globals_;
    TGlobals* previous_;
};

}  // namespace korvane
