#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace korvane {

class TableReport;

// What a batch did, table by table, for its closing summary and its exit code.
struct BatchTotals {
    std::size_t converted = 0;     // exported, with errors or without
    std::size_t withErrors = 0;    // of those, exported while errors were reported
    std::size_t refused = 0;       // not read, and inputs that named nothing
    std::size_t notExported = 0;   // read, but the export failed
    std::uint64_t records = 0;     // records of the exported tables

    void add(const TableReport& report);
    bool clean() const { return withErrors == 0 && refused == 0 && notExported == 0; }
};

// "Tables: 3 converted (1 with errors), 1 refused, 0 not exported; 5120 records; 0.42 s".
std::string summaryLine(const BatchTotals& totals, double seconds);

}  // namespace korvane
