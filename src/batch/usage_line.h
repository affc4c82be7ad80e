#pragma once

#include <string>

namespace korvane {

// The usage's command line: the switches, with every export format's name in the -f list.
std::string usageCommandLine();

}  // namespace korvane
