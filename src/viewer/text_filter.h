#pragma once

#include <cstdint>
#include <vector>

#include <QString>

namespace korvane {
class MemoryTable;
}

namespace korvane::viewer {

struct BuildProgress;

// Keeps those of records one of whose columns shows a text holding text (case aside), in
// their order. The records are shared out among threads in runs, each run kept in place, so
// that a table of millions is looked through in a fraction of the time one thread takes and
// with nothing kept per record beyond the list itself. False when progress was cancelled;
// records is then unspecified.
bool keepRecordsHolding(const MemoryTable& table, const std::vector<int>& columns, const QString& text,
                        std::vector<std::uint32_t>& records, BuildProgress& progress);

}  // namespace korvane::viewer
