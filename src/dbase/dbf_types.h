#pragma once

#include <cstdint>
#include <string>

namespace korvane {

// Kind of table, decided from the header's version byte (and language byte for dBase III+
// versus IV). Detection yields only verDBase3, verDBase4, verFoxPro and verDBase7; the other
// values exist for the information panel's names.
enum TableVersion : std::uint8_t {
    verNone = 0,
    verClipper = 1,
    verDBase3 = 2,
    verDBase4 = 3,
    verDBase5 = 4,
    verFoxPro = 5,
    verDBase7 = 6,
};

// How level-7 "@" timestamps are read: milliseconds since 0001-01-01 (the default), or the
// stored double taken as days since 1899-12-30.
enum TDateTimeHandling : std::uint8_t {
    dtDateTime = 0,
    dtBDETimeStamp = 1,
};

// How text of the table reaches the caller (host ANSI code page as the target).
enum ConversionMode : std::uint8_t {
    cmUnavailable = 0,
    cmNotNeeded = 1,
    cmOem = 2,
    cmGeneral = 3,
};

// Answer of the language-warning hook for a code page the host cannot convert.
enum TDbfLanguageAction : std::uint8_t {
    laReadOnly = 0,
    laForceOEM = 1,
    laForceANSI = 2,
    laDefault = 3,
};

// Index options in the order the option enumeration lists them.
enum TIndexOption : std::uint8_t {
    ixPrimary = 0,
    ixUnique = 1,
    ixDescending = 2,
    ixCaseInsensitive = 3,
    ixExpression = 4,
    ixNonMaintained = 5,
};

class TIndexOptions {
public:
    TIndexOptions() = default;
    bool contains(TIndexOption option) const { return (bits_ >> option) & 1u; }
    void include(TIndexOption option) { bits_ = static_cast<std::uint8_t>(bits_ | (1u << option)); }
    bool empty() const { return bits_ == 0; }
    bool operator==(const TIndexOptions&) const = default;

private:
    std::uint8_t bits_ = 0;
};

// "Primary", "Unique", ...: the option's enumeration name without its "ix" prefix.
const char* indexOptionName(TIndexOption option);
// The present options' names joined with ", " in enumeration order ("Unique, Descending").
std::string indexOptionsText(TIndexOptions options);
// The information panel's name of a table version ("dBase III+", "FoxPro", "Unknown", ...).
const char* tableVersionName(TableVersion version);

}  // namespace korvane
