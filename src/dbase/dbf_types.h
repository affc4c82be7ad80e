#pragma once

#include <cstdint>
#include <string>

namespace korvane {

// Kind of table, decided from the header's version byte (and language byte for dBase III+
// versus IV). Detection yields only TableVersion::DBase3, TableVersion::DBase4, TableVersion::FoxPro and TableVersion::DBase7; the other
// values exist for the information panel's names.
enum class TableVersion : std::uint8_t {
    None = 0,
    Clipper = 1,
    DBase3 = 2,
    DBase4 = 3,
    DBase5 = 4,
    FoxPro = 5,
    DBase7 = 6,
};

// How level-7 "@" timestamps are read: milliseconds since 0001-01-01 (the default), or the
// stored double taken as days since 1899-12-30.
enum class TimestampHandling : std::uint8_t {
    DateTime = 0,
    BDETimeStamp = 1,
};

// The code pages a reader works with: the one it hands text over in (65001 for UTF-8), the
// OEM one of the host, and the one a table whose header names none is read in.
struct DbfTextPages {
    int text = 1252;
    int oem = 437;
    int fallback = 1252;
};

// How text of the table reaches the caller (the text page of DbfTextPages as the target).
enum class ConversionMode : std::uint8_t {
    Unavailable = 0,
    NotNeeded = 1,
    Oem = 2,
    General = 3,
};

// Answer of the language-warning hook for a code page the host cannot convert.
enum class DbfLanguageAction : std::uint8_t {
    ReadOnly = 0,
    ForceOEM = 1,
    ForceANSI = 2,
    Default = 3,
};

// Index options in the order the option enumeration lists them.
enum class IndexOption : std::uint8_t {
    Primary = 0,
    Unique = 1,
    Descending = 2,
    CaseInsensitive = 3,
    Expression = 4,
    NonMaintained = 5,
};

class IndexOptions {
public:
    IndexOptions() = default;
    bool contains(IndexOption option) const { return (bits_ >> static_cast<int>(option)) & 1u; }
    void include(IndexOption option) { bits_ = static_cast<std::uint8_t>(bits_ | (1u << static_cast<int>(option))); }
    bool empty() const { return bits_ == 0; }
    bool operator==(const IndexOptions&) const = default;

private:
    std::uint8_t bits_ = 0;
};

// "Primary", "Unique", ...: the option's enumeration name without its "ix" prefix.
const char* indexOptionName(IndexOption option);
// The present options' names joined with ", " in enumeration order ("Unique, Descending").
std::string indexOptionsText(IndexOptions options);
// The information panel's name of a table version ("dBase III+", "FoxPro", "Unknown", ...).
const char* tableVersionName(TableVersion version);

}  // namespace korvane
