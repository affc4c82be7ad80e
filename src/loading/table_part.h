#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace korvane {

// The stretch [first, end) of a table file's units (dBase physical records, Paradox data
// blocks) that one part of a load reads. The last part has no end: it reads on as far as
// the whole load would, however the file's length was counted when the parts were cut.
struct TablePart {
    static constexpr std::int64_t kNoEnd = std::numeric_limits<std::int64_t>::max();
    std::int64_t first = 0;
    std::int64_t end = kNoEnd;
};

// Part `part` (from 0) of partCount nearly equal stretches of `units` units; a partCount of
// 0 or 1 is the whole file.
TablePart tablePart(std::int64_t units, std::size_t part, std::size_t partCount);

}  // namespace korvane
