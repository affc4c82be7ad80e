#pragma once

#include <array>

namespace korvane {

// Code pages that the conversion library does not know, written from their published
// definitions: Kamenicky (895), Mazovia (620) and Mac OS Icelandic (10079). Bytes 0x00..0x7F
// are ASCII in all three.
using CodePageTable = std::array<char16_t, 256>;

// The whole table of one of those code pages, or nullptr for any other number.
const CodePageTable* ownCodePageTable(int codePage);

inline constexpr int kKamenickyCodePage = 895;
inline constexpr int kMazoviaCodePage = 620;
inline constexpr int kMacIcelandicCodePage = 10079;

}  // namespace korvane
