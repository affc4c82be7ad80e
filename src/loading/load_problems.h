#pragma once

#include <cstdint>
#include <optional>

#include "common/unreadable_file.h"

namespace korvane {

// What a load met that its user must hear of although the load went on to the end: values or
// records the table names that its files do not hold. Each is said once, whatever it cost.
struct LoadProblems {
    // The memo or blob file that values of the table live in but that could not be read: those
    // values are empty.
    std::optional<UnreadableFile> lostCompanion;
    // The records the table states when its file ends before them (a dBase header's count, or
    // for Paradox the records read and those a cut last page names but the file lacks); 0 when
    // the file holds every record it states.
    std::int64_t statedRecords = 0;

    bool any() const { return lostCompanion.has_value() || statedRecords > 0; }
};

}  // namespace korvane
