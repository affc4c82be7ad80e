#include "loading/table_part.h"

#include <algorithm>

namespace korvane {

TablePart tablePart(std::int64_t units, std::size_t part, std::size_t partCount) {
    if (partCount <= 1) return {};
    const std::int64_t count = static_cast<std::int64_t>(partCount);
    const std::int64_t index = std::min(static_cast<std::int64_t>(part), count - 1);
    const std::int64_t whole = std::max<std::int64_t>(units, 0);
    // Cut without overflow for any count of units.
    const auto boundary = [&](std::int64_t i) { return whole / count * i + whole % count * i / count; };
    TablePart stretch;
    stretch.first = boundary(index);
    if (index + 1 < count) stretch.end = boundary(index + 1);
    return stretch;
}

}  // namespace korvane
