#pragma once

#include "loading/load_problems.h"
#include "loading/load_request.h"

namespace korvane {

// Copies every record of a Paradox table into the request's prepared memory table, the one
// routine behind both the console and the worker form. Per-field errors go to the exception
// log and the load goes on; any other error ends the load and leaves this function after the
// record being appended has been stored and the reader and codecs released.
// Progress: the running count (start count + records appended so far). Returns what the load
// met (see LoadProblems), each also logged once.
LoadProblems loadParadoxTable(const LoadRequest& request, LoadObserver& observer);

}  // namespace korvane
