#include "support/scoped_globals.h"

namespace korvane::test {

ScopedGlobals::ScopedGlobals(const std::string& settingsDir, std::time_t startTime)
    : globals_(GlobalsLocation{GlobalsLocation::fromEnvironment().appDir, settingsDir, startTime}),
      previous_(installGlobals(&globals_)) {}

ScopedGlobals::~ScopedGlobals() { installGlobals(previous_); }

}  // namespace korvane::test
