#pragma once

#include <string>

namespace korvane::test {

// Console text with the seconds of a batch's closing summary ("...; 120 records; 0.42 s")
// replaced by "<t>": the one part of a run's lines that differs from one run to the next.
std::string withSecondsMasked(std::string text);

}  // namespace korvane::test
