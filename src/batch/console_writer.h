#pragma once

#include <string_view>

#include "batch/console_driver.h"

namespace korvane {

// The writer through which every console message of a run is printed.
class ConsoleWriter {
public:
    explicit ConsoleWriter(bool quiet, ConsoleDriver& driver = ConsoleDriver::standard());

    // Category picks the colour: "default" 2, "error" 4, "complete" 9, "info" 3 (exact
    // case); any other category uses colourNumber. Nothing at all when Quiet.
    void msg(std::string_view text, std::string_view category, bool lineEnd = true,
             int colourNumber = colour::green);
    void usage();
    void footer();

    ConsoleDriver& driver() { return driver_; }

    bool quiet;

private:
    ConsoleDriver& driver_;
};

// The colour a message category selects (exposed for tests).
int categoryColour(std::string_view category, int colourNumber);

}  // namespace korvane
