#pragma once

#include <string>

namespace korvane::test {

// A console run's closing lines as this build prints them: two empty lines, then, when the
// build was given the project's addresses, the row that links to them (left open).
std::string closingLines();
// The same as a finished run leaves them: an open row ended.
std::string closingLinesEnded();

}  // namespace korvane::test
