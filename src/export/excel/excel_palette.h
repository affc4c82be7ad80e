#pragma once

#include <array>
#include <cstdint>

#include "export/cell_table.h"

namespace korvane {

// The workbook's 56-colour palette. Colours are referred to by index 8..63; a colour the
// palette lacks takes an entry, replacing entries from the last one downwards (never one
// already in use); when none is left, the caller's automatic colour stands in.
class ExcelPalette {
public:
    static constexpr int kColourCount = 56;
    static constexpr int kFirstIndex = 8;
    // Automatic colours of the elements, as cell formats and fonts refer to them.
    static constexpr std::uint16_t kAutomaticFont = 0x7FFF;
    static constexpr std::uint16_t kAutomaticBorder = 0x40;
    static constexpr std::uint16_t kAutomaticPattern = 0x40;
    static constexpr std::uint16_t kAutomaticBackground = 0x41;

    ExcelPalette();

    std::uint16_t indexOf(Color color, std::uint16_t automatic);
    const std::array<Color, kColourCount>& colours() const { return colours_; }

private:
    std::array<Color, kColourCount> colours_;
    std::array<bool, kColourCount> used_{};
    int nextReplacement_ = kColourCount - 1;
};

}  // namespace korvane
