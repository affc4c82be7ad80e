#pragma once

#include "loading/load_problems.h"
#include "loading/load_request.h"

namespace korvane {

// Copies every live record of a dBase, FoxPro or Clipper table into the request's prepared
// memory table, the one routine behind both forms. Per-field errors go to the exception log
// and the load goes on; any other error (the table does not open) ends the load and leaves
// this function after the record being appended has been stored and the dataset and codecs
// released. Progress: the records stored before the one being loaded (the console form
// shows one more). Returns what the load met (see LoadProblems), each also logged once.
LoadProblems loadDbfTable(const LoadRequest& request, LoadObserver& observer);

}  // namespace korvane
