#pragma once

#include <string>

#include "batch/batch_options.h"
#include "batch/table_check.h"

namespace korvane {

class ConsoleWriter;

// The check of a console run (--check): every table of the inputs is read whole, exported
// nowhere, and reported on (checkTable) as it is read, as text or as one JSON object a line;
// a table that cannot even be opened gets a report that says why. A closing line counts the
// verdicts. Clean when every table is whole.
BatchResult runCheck(ConsoleWriter& console, const BatchOptions& options);

// The check of one input as the run makes it: a path that is no readable table (not a regular
// file, not a table's name) gets a report that says why; the others are read in the host's pages.
TableCheck checkInput(const std::string& path);

}  // namespace korvane
