#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QString>

namespace korvane {
class MemoryTable;
}

namespace korvane::viewer {

struct BuildProgress;

// A distinct text of a column and how many records hold it.
struct ValueCount {
    QString value;
    std::size_t count = 0;
};
// The distinct texts of a column with their counts, in the column's order; more tells whether
// the column holds texts beyond them.
struct ColumnValues {
    std::vector<ValueCount> values;
    bool more = false;
};

// The distinct texts column shows for records (every record of the table when records is
// nullptr), at most limit of them, the first met, with how many of records hold each. They
// come in the column's order: numbers and dates by value, other text by the locale's
// collation, the blank one last. Gives what was read so far when progress is cancelled.
ColumnValues readColumnValues(const MemoryTable& table, int column, const std::vector<std::uint32_t>* records,
                              std::size_t limit, BuildProgress& progress);

}  // namespace korvane::viewer
