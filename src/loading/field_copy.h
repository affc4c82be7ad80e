#pragma once

#include <cstdint>
#include <span>

namespace korvane {

class TMemoryTable;

// A blob's contents into memory field d. While the table holds no stored record yet, the
// field's Tag takes the picture kind the contents show (when they show one), so the first
// record fixes it.
void loadBlobContents(TMemoryTable& table, int d, std::span<const std::uint8_t> contents);

// Text fields that the codecs convert when conversion is on.
bool isConvertedTextType(int dataType);

}  // namespace korvane
