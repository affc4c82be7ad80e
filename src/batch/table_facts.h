#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace korvane {

// What a table's header tells of it, for the catalog of a batch that writes one database.
struct TableFacts {
    std::string kind;     // "dBase" or "Paradox"; empty when the path names neither
    std::string version;  // "dBase III+", "FoxPro", "Paradox 7.0", ...; empty when the header is unread
    int codePage = 0;     // the one the header names; 0 for none
    // dBase: the records the file holds, deleted ones included.
    std::optional<std::uint64_t> storedRecords;
};

// Reads the header of the table at tablePath (as the information panel does); what cannot be
// read stays empty. Never throws.
TableFacts tableFacts(const std::string& tablePath);

}  // namespace korvane
