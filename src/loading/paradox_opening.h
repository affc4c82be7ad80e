#pragma once

#include <cstdint>
#include <string>

namespace korvane {

class ParadoxTable;

// How the program opens a Paradox table: as the reader opens it on its own, or with the
// parameters that a table the reader refuses for one harmless reason needs.
struct ParadoxOpening {
    // A header below the reader's minimum (the Paradox 3.x tables), read and checked here;
    // 0 leaves the reader to take the header's value.
    std::uint16_t headerSize = 0;
    // The last page is cut short: the whole pages are read, and the records of the cut one
    // that lie whole in the file.
    bool ignoreFileSize = false;
    // Bytes at the end of the table file that belong to no whole page.
    std::int64_t unreadTailBytes = 0;

    void applyTo(ParadoxTable& reader) const;
};

// Decides how to open the table at tablePath. A table that the reader refuses only for its
// header size is opened with the header size supplied, when the header's values hold
// together (page size 1-32 KiB, a header that holds its field table and names, whole pages,
// records that fit a page); a table whose last page is cut short is opened with
// IgnoreFileSize and ReadCutLastPage. Any other refusal, or values that do not hold together, raise the reader's
// own error, as the reader alone would.
ParadoxOpening decideParadoxOpening(const std::string& tablePath);

}  // namespace korvane
