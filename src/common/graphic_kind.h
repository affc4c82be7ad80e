#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace korvane {

// Picture format of a blob's bytes. The numbers are what a memory-table field's tag holds.
enum class GraphicKind : int { None = 0, Metafile = 1, Gif = 2, Bitmap = 3, Jpeg = 4 };
GraphicKind graphicKindOf(std::span<const std::uint8_t> bytes);
// Where the picture starts: 8 behind the graphic header of Paradox graphic blobs, else 0.
std::size_t graphicDataOffset(std::span<const std::uint8_t> bytes);

}  // namespace korvane
