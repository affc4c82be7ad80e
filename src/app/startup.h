#pragma once

#include <string>

namespace korvane {

// Reads "General" AnsiCodePage / OemCodePage from the settings file and makes them the
// host code pages; a missing, non-numeric or non-positive value keeps the locale's choice.
void applyHostCodePageSettings(const std::string& iniFile);

// The standard descriptors the program was started without. Each one found closed is opened
// on /dev/null, so that no file the program opens later takes its number and receives what
// was meant for the console.
struct ClosedStandardStreams {
    bool input = false;
    bool output = false;
    bool error = false;
};
ClosedStandardStreams reserveStandardStreams();

// Whether a window can be shown: a Qt platform that needs no display server was asked for,
// or DISPLAY / WAYLAND_DISPLAY is set.
bool windowDisplayAvailable();

}  // namespace korvane
