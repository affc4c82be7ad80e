#pragma once

#include <string>
#include <vector>

namespace korvane {

// A batch conversion asked for from Python: the console run's -i (several), -o, -f, -j, -s and -d.
struct ConversionRequest {
    std::vector<std::string> inputs;  // table files and folders
    std::string output;               // a folder (made when missing) or, for one table, a file
    std::string format;               // a name of exportFormats()
    int jobs = 0;                     // tables at once; 0: one per core
    std::string codePage;             // empty: each table's own
    bool detect = false;
};

// How the conversion of one table ended, as its console lines tell.
struct TableOutcome {
    std::string table;
    std::string target;
    std::string result;  // "converted", "refused" (not read) or "not exported"
};

// Converts every table of the inputs as the console batch does, each table through the
// batch's own conversion with its console lines caught, and returns one outcome per table in
// input order. Throws RequestError for an unknown format or code page, a jobs count out of
// range, an output folder that cannot be made, or inputs that name no table.
std::vector<TableOutcome> convertTables(const ConversionRequest& request);

// Where the batch writes a table's export (see exportTargetName).
std::string conversionTarget(const std::string& format, const std::string& table, const std::string& output);

}  // namespace korvane
