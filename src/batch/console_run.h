#pragma once

#include <functional>
#include <string>

#include "app/run_options.h"
#include "batch/batch_options.h"

namespace korvane {

class ConsoleWriter;
class ConsoleDriver;

// The batch conversion as the console run calls it. Handed in by the entry, so this layer
// does not depend on the readers.
using BatchRunner = std::function<BatchResult(ConsoleWriter& console, const BatchOptions& options)>;

// Exit codes of the process.
inline constexpr int kExitOk = 0;
// A usage error: no usable output, no input table, an unknown switch, format, code page or
// number of jobs, an output that cannot take the tables.
inline constexpr int kExitNoInputOrOutput = 1;
inline constexpr int kExitException = 2;
// The batch went to its end, but not every table was converted cleanly: one was refused,
// failed to export or was exported with errors, or an input named nothing.
inline constexpr int kExitTablesFailed = 3;

// One console run: banner, then exactly one of usage, licence, version lines or the batch,
// then the final wait unless exitOnFinish. Errors go to errorDriver, with the usage after a
// usage error, and a run that wrote to the exception log ends by naming it there; when the
// export itself goes to standard output, so does nothing else: the console's lines go to
// errorDriver too. Uses the installed ProcessContext (creating one from the environment when
// none is installed). Returns the process exit code.
int runConsole(const RunOptions& options, const BatchRunner& runBatch, ConsoleDriver& driver,
               ConsoleDriver& errorDriver);
// The same with every line, errors too, on one driver.
int runConsole(const RunOptions& options, const BatchRunner& runBatch, ConsoleDriver& driver);

// Where the licence text is looked up: the executable's directory, then the installed share
// directory. Empty when neither holds license.txt.
std::string findLicenseFile(const std::string& appDir);

}  // namespace korvane
