#pragma once

// pxlib, an independent Paradox reader, as the reference for what the Paradox tests load:
// the helper tests/paradox/reference/pxlib_values.c, built when pxlib is installed.

#include <optional>
#include <string>
#include <vector>

namespace korvane {
class MemoryTable;
}

namespace korvane::test {

struct PxlibField {
    std::string name;
    int typeCode = 0;
};

struct PxlibTable {
    int records = 0;
    std::vector<PxlibField> fields;
    // values[record][field]: "null", an integer, a number, or bytes in hexadecimal.
    std::vector<std::vector<std::string>> values;
};

// False when the helper was not built (pxlib-dev missing).
bool pxlibAvailable();

// What pxlib finds in a table; nothing when pxlib cannot read it.
std::optional<PxlibTable> readWithPxlib(const std::string& tablePath, const std::string& blobPath = {});

// Differences between a loaded memory table (fields from 1) and pxlib's reading, one line
// each, at most maxLines: the record count, and the values of the text, integer and number
// fields (other kinds are shown differently by the two and left out). A blank number, null to
// the program and 0 to pxlib, is no difference.
std::vector<std::string> differencesFromPxlib(const MemoryTable& table, const PxlibTable& reference,
                                              std::size_t maxLines = 10);

// The same comparison with the records taken in any order (pxlib follows the pages' chain,
// the program the pages' order in the file): text and integer fields only.
std::vector<std::string> differencesIgnoringOrder(const MemoryTable& table, const PxlibTable& reference);

}  // namespace korvane::test
