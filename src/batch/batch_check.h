#pragma once

#include "batch/batch_options.h"

namespace korvane {

class ConsoleWriter;

// The check of a console run (--check): every table of the inputs is read whole, exported
// nowhere, and reported on (checkTable) as it is read, as text or as one JSON object a line;
// a table that cannot even be opened gets a report that says why. A closing line counts the
// verdicts. Clean when every table is whole.
BatchResult runCheck(ConsoleWriter& console, const BatchOptions& options);

}  // namespace korvane
