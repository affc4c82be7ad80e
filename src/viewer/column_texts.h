#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include <QString>

namespace korvane {
class MemoryTable;
}

namespace korvane::viewer {

// The texts the grid shows in one column, read straight from the memory table (not from the
// grid's model), so that a thread other than the window's can read them: visit gets each of
// records in turn with its position in records and its text.
void forEachColumnText(const MemoryTable& table, int column, std::span<const std::uint32_t> records,
                       const std::function<void(std::size_t at, const QString& text)>& visit);

}  // namespace korvane::viewer
