#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {
class MemoryTable;
}

namespace korvane::viewer {

struct BuildProgress;

// One column the rows are sorted by.
struct SortKey {
    int column = 0;
    bool descending = false;
    bool operator==(const SortKey&) const = default;
};

// The collation the text of the grid sorts by: the locale's (LC_COLLATE, else LANG), the
// root collation for the C and POSIX locales, whose byte order puts every accented letter
// after "z".
std::string systemCollation();

// Puts records in the order of keys, the first deciding: numbers as numbers, dates and times
// as points in time, logicals false first, text and memos by the collation of locale (an ICU
// locale name; empty: the root collation). Blank cells (no value, or text of spaces alone)
// come last in either direction; records equal in every key keep their order. Reads the
// table only, on every core; besides records it needs 12 bytes a record while it runs.
// False when progress was cancelled; records are then in no particular order.
bool sortRecords(const MemoryTable& table, std::vector<std::uint32_t>& records, const std::vector<SortKey>& keys,
                 const std::string& locale, BuildProgress& progress);

}  // namespace korvane::viewer
