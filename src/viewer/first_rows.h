#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "loading/read_options.h"

namespace korvane {
class MemoryTable;
}

namespace korvane::viewer {

// The first records of a table, read at once on the window's thread, for the grid to show
// while the whole table loads in the background: a table of millions shows its first screen
// in a moment instead of a blank grid until its last record is in.
class FirstRows {
public:
    // Enough records for a screen of rows; reading them takes a few milliseconds.
    static constexpr std::size_t kRecords = 200;

    FirstRows();
    ~FirstRows();
    FirstRows(const FirstRows&) = delete;
    FirstRows& operator=(const FirstRows&) = delete;

    // Reads the first records of the table at path as options say; false when it gives none
    // or cannot be read, which the whole load then reports.
    bool read(const std::string& path, const ReadOptions& options);
    const MemoryTable& table() const { return *table_; }
    // Lets the records go.
    void clear();

private:
    std::unique_ptr<MemoryTable> table_;
};

}  // namespace korvane::viewer
