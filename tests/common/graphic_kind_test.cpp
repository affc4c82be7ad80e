#include <gtest/gtest.h>

#include "common/graphic_kind.h"

namespace korvane::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes startingWith(Bytes head, std::size_t size) {
    head.resize(size, 0);
    return head;
}

Bytes withAt(std::size_t size, std::size_t offset, Bytes part) {
    Bytes bytes(size, 0);
    std::copy(part.begin(), part.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return bytes;
}

// The 8-byte graphic header of Paradox graphic blobs: 1, 0x0100, then the size behind it.
Bytes paradoxGraphic(std::size_t pictureSize, std::uint32_t declared) {
    Bytes bytes{0x01, 0x00, 0x00, 0x01, static_cast<std::uint8_t>(declared), static_cast<std::uint8_t>(declared >> 8),
                static_cast<std::uint8_t>(declared >> 16), static_cast<std::uint8_t>(declared >> 24)};
    bytes.resize(8 + pictureSize, 0xAA);
    return bytes;
}

Bytes gifLookingMetafile() {
    Bytes bytes = withAt(100, 40, {0x20, 0x45, 0x4D, 0x46});
    bytes[0] = 'G';
    bytes[1] = 'I';
    bytes[2] = 'F';
    return bytes;
}

struct KindCase {
    const char* name;
    Bytes bytes;
    GraphicKind kind;
    std::size_t pictureOffset;
};

class GraphicKindDetection : public ::testing::TestWithParam<KindCase> {};

TEST_P(GraphicKindDetection, RecognisesThePicture) {
    EXPECT_EQ(graphicKindOf(GetParam().bytes), GetParam().kind);
    EXPECT_EQ(graphicDataOffset(GetParam().bytes), GetParam().pictureOffset);
}

const Bytes kEmf = {0x20, 0x45, 0x4D, 0x46};
const Bytes kJfif = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46};

INSTANTIATE_TEST_SUITE_P(
    Kinds, GraphicKindDetection,
    ::testing::Values(
        KindCase{"Empty", {}, GraphicKind::None, 0},
        KindCase{"FiveBytesOfGif", {'G', 'I', 'F', '8', '9'}, GraphicKind::None, 0},
        KindCase{"GifLowerCase", {'g', 'i', 'f', '8', '9', 'a'}, GraphicKind::Gif, 0},
        KindCase{"EnhancedMetafile", withAt(100, 40, kEmf), GraphicKind::Metafile, 0},
        KindCase{"EnhancedMetafileTooShort", withAt(99, 40, kEmf), GraphicKind::None, 0},
        KindCase{"PlaceableMetafile", startingWith({0xD7, 0xCD, 0xC6, 0x9A}, 22), GraphicKind::Metafile, 0},
        KindCase{"PlaceableMetafileTooShort", startingWith({0xD7, 0xCD, 0xC6, 0x9A}, 21), GraphicKind::None, 0},
        KindCase{"Bitmap", startingWith({'B', 'M'}, 14), GraphicKind::Bitmap, 0},
        KindCase{"BitmapTooShort", startingWith({'B', 'M'}, 13), GraphicKind::None, 0},
        KindCase{"BitmapBehindGraphicHeader", paradoxGraphic(20, 20), GraphicKind::Bitmap, 8},
        KindCase{"GraphicHeaderWithWrongSize", paradoxGraphic(20, 21), GraphicKind::None, 0},
        KindCase{"GraphicHeaderAlone", paradoxGraphic(0, 0), GraphicKind::Bitmap, 8},
        KindCase{"Jpeg", startingWith(kJfif, 10), GraphicKind::Jpeg, 0},
        KindCase{"JpegWithoutJfif", startingWith({0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x10, 'E', 'x', 'i', 'f'}, 64),
                 GraphicKind::None, 0},
        KindCase{"MetafileTestedBeforeGif", gifLookingMetafile(), GraphicKind::Metafile, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane::test
