#pragma once

#include <string_view>

#include "batch/console_driver.h"

namespace korvane {

// The writer through which every console message of a run is printed.
class T_console {
public:
    explicit T_console(bool quiet, ConsoleDriver& driver = ConsoleDriver::standard());

    // Category picks the colour: "default" 2, "error" 4, "complete" 9, "info" 3 (exact
    // case); any other category uses colourNumber. Nothing at all when Quiet.
    void Msg(std::string_view text, std::string_view category, bool lineEnd = true,
             int colourNumber = colour::green);
    void Usage();
    void Footer();

    ConsoleDriver& driver() { return driver_; }

    bool Quiet;

private:
    ConsoleDriver& driver_;
};

// The colour a message category selects (exposed for tests).
int CategoryColour(std::string_view category, int colourNumber);

}  // namespace korvane
