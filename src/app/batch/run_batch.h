#pragma once

#include <string>
#include <vector>

namespace korvane {

class T_console;

// The tables named by an input path: the path alone when it is an existing file (whatever
// its extension); for a directory its "*.dbf" entries, then its "*.db" entries, regular
// files only, each group sorted by name; otherwise nothing.
std::vector<std::string> ListInputTables(const std::string& inputPath);

// The batch conversion of a console run. Returns false, having printed nothing, when no
// input table is found.
bool RunBatch(T_console& console, const std::string& inputPath, const std::string& outputPath,
              const std::string& outputFormat, bool quiet);

}  // namespace korvane
