#pragma once

#include <cstddef>
#include <string>

namespace korvane {

// Exports are written to hidden staging files beside their targets (see StagedFile) and a
// failed export removes its own; these see to the staging files of a run that was ended.

// Removes the staging files in folder whose process has ended (one killed with SIGKILL,
// say): a later run into the same folder cleans up after it. Files of processes still
// running are left alone. Returns how many were removed.
std::size_t removeStaleStagingFiles(const std::string& folder);

// From now on SIGINT, SIGTERM and SIGHUP end the process only after the staging files of
// this process in the watched folders (and the watched scratch folders, whole) are removed;
// the process then ends by that signal as it would have. Call it before any thread is
// started, once, in a console run.
void installStagingCleanup();

// A folder the process may write staging files into.
void watchStagingFolder(const std::string& folder);
// A folder of the process's own that goes whole, and no longer once it is gone.
void watchScratchFolder(const std::string& folder);
void forgetScratchFolder(const std::string& folder);

}  // namespace korvane
