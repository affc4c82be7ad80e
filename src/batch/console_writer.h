#pragma once

#include <string_view>

#include "batch/console_driver.h"

namespace korvane {

// The writer through which every console message of a run is printed. Errors (category
// "error") go to the error driver, which Quiet does not silence: a script that asks for
// quiet still learns what failed, and why. Everything else goes to the output driver.
class ConsoleWriter {
public:
    // Errors go to the output driver too.
    explicit ConsoleWriter(bool quiet, ConsoleDriver& driver = ConsoleDriver::standard());
    ConsoleWriter(bool quiet, ConsoleDriver& driver, ConsoleDriver& errorDriver);
    // What the run makes for the user besides its exports (a check's reports) goes to
    // reportDriver, whatever Quiet says.
    ConsoleWriter(bool quiet, ConsoleDriver& driver, ConsoleDriver& errorDriver, ConsoleDriver& reportDriver);

    // Category picks the colour: "default" 2, "error" 4, "complete" 9, "info" 3 (exact
    // case); any other category uses colourNumber. Nothing but errors when Quiet.
    void msg(std::string_view text, std::string_view category, bool lineEnd = true,
             int colourNumber = colour::green);
    void usage();
    // The usage as a usage error shows it, among the errors.
    void usageAsError();
    void footer();
    // A report line (or lines), for the user whatever Quiet says.
    void report(std::string_view text);

    ConsoleDriver& driver() { return driver_; }
    ConsoleDriver& errorDriver() { return errorDriver_; }
    // Whether errors have a driver of their own.
    bool errorsApart() const { return &driver_ != &errorDriver_; }

    bool quiet;

private:
    void write(ConsoleDriver& target, std::string_view text, std::string_view category, bool lineEnd, int colourNumber);

    ConsoleDriver& driver_;
    ConsoleDriver& errorDriver_;
    ConsoleDriver& reportDriver_;
};

// The colour a message category selects (exposed for tests).
int categoryColour(std::string_view category, int colourNumber);

}  // namespace korvane
