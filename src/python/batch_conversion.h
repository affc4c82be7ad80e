#pragma once

#include <string>
#include <vector>

#include "batch/run_batch.h"

namespace korvane {

// A batch conversion asked for from Python: the console run's -i (several), -o, -f, -j, -r,
// -s, -d and --deleted.
struct ConversionRequest {
    std::vector<std::string> inputs;  // table files and folders
    std::string output;               // a folder (made when missing) or, for one table, a file
    std::string format;               // a name of exportFormats()
    int jobs = 0;                     // tables at once; 0: one per core
    bool recursive = false;
    std::string codePage;             // empty: each table's own
    bool detect = false;
    bool deleted = false;
};

// Converts every table of the inputs with the console batch (its console lines caught, not
// shown) and returns how each ended (see runBatch). Throws RequestError for what the console
// run refuses before it converts anything: an unknown format or code page, a jobs count out
// of range, an output that cannot be made, inputs that name no table, one output file for
// several tables.
std::vector<TableOutcome> convertTables(const ConversionRequest& request);

// One table of a conversion and the file the batch would write its export to.
struct PlannedTable {
    std::string table;
    std::string target;
};

// The tables of the request's inputs, each with the file of its own that the batch writes
// into the output folder (names kept apart as the batch keeps them, subfolders mirrored), so
// that each can be converted on its own, anywhere. Throws RequestError when no input names a table.
std::vector<PlannedTable> plannedTables(const ConversionRequest& request);

// One table converted to the target file as the batch converts it (the request's format,
// code page, detection and deleted records).
TableOutcome convertPlannedTable(const PlannedTable& planned, const ConversionRequest& request);

// "converted", "with problems", "refused" or "not exported".
const char* tableResultName(TableResult result);

// The check of one table, as the batch's --check --json gives it (a JSON object).
std::string checkTableJson(const std::string& path);

}  // namespace korvane
