#include "support/scoped_process_context.h"

namespace korvane::test {

ScopedProcessContext::ScopedProcessContext(const std::string& settingsDir, std::time_t startTime)
    : context_(ProcessLocation{ProcessLocation::fromEnvironment().appDir, settingsDir, startTime}),
      previous_(installProcessContext(&context_)) {}

ScopedProcessContext::~ScopedProcessContext() { installProcessContext(previous_); }

}  // namespace korvane::test
