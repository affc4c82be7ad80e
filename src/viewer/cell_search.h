#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

namespace korvane {
class MemoryTable;
}

namespace korvane::viewer {

struct BuildProgress;

// What a search looks for in the grid's texts: a part of a cell's text, or its whole text;
// letters in either case unless matchCase.
struct CellQuery {
    QString text;
    bool matchCase = false;
    bool wholeValue = false;
    bool matches(const QString& cell) const;
};

// The records a search walks, in the grid's order: records, or, without them, 0 .. count - 1.
struct SearchedRecords {
    const std::vector<std::uint32_t>* records = nullptr;
    std::size_t count = 0;
};

// Where a search starts: the row at position, of whose cells it looks first at the columns
// from index after (forward) or before index before (backward), and last, when it has come
// round again, at the others.
struct SearchStart {
    std::size_t position = 0;
    std::size_t before = 0;  // columns[0 .. before) lie before the start
    std::size_t after = 0;   // columns[after ..) lie after it
};

struct CellHit {
    std::size_t position = 0;  // in the records searched
    std::size_t column = 0;    // index into the columns searched
    bool wrapped = false;      // found after coming round past the end (or the beginning)
};

// The next cell, row by row and in each row column by column (backward: the other way), of
// columns whose text as the grid shows it matches query; round past the end to the start
// once. Reads the table only; nothing when no cell matches or progress was cancelled.
std::optional<CellHit> findCell(const MemoryTable& table, const SearchedRecords& records,
                                const std::vector<int>& columns, const CellQuery& query, const SearchStart& start,
                                bool backward, BuildProgress& progress);

}  // namespace korvane::viewer
