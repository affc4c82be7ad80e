/*
 * Recognises a picture's format from the leading bytes of a blob and finds where the picture
 * starts. Both public functions rest on the same signature tests, and each test checks the length
 * before it reads, so empty or short data ends as no format and offset 0. The tests run in a fixed
 * order and the first match decides.
 */
#include "common/graphic_kind.h"
#include "common/ascii.h"
#include "common/byte_order.h"

namespace korvane {
namespace {

constexpr std::size_t kEnhancedMetafileMinSize = 100;
constexpr std::size_t kEnhancedMetafileSignatureAt = 40;
constexpr std::uint8_t kEnhancedMetafileSignature[] = {0x20, 0x45, 0x4D, 0x46};
constexpr std::size_t kPlaceableMetafileMinSize = 22;
constexpr std::uint8_t kPlaceableMetafileKey[] = {0xD7, 0xCD, 0xC6, 0x9A};
constexpr std::size_t kGifMinSize = 6;
constexpr std::size_t kBitmapMinSize = 14;
constexpr std::uint16_t kBitmapMagic = 0x4D42;  // "BM"
constexpr std::size_t kGraphicHeaderSize = 8;
constexpr std::uint16_t kGraphicHeaderFirst = 1;
constexpr std::uint16_t kGraphicHeaderSecond = 0x0100;
constexpr std::uint8_t kJfifStart[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46};

template <std::size_t N>
bool bytesAt(std::span<const std::uint8_t> data, std::size_t offset, const std::uint8_t (&expected)[N]) {
    // The length check covers the whole signature, so the loop can index without further tests.
    if (data.size() < offset + N) return false;
    for (std::size_t i = 0; i < N; ++i)
        if (data[offset + i] != expected[i]) return false;
    return true;
}

bool isMetafile(std::span<const std::uint8_t> data) {
    if (data.size() >= kEnhancedMetafileMinSize &&
        bytesAt(data, kEnhancedMetafileSignatureAt, kEnhancedMetafileSignature))
        return true;
    return data.size() >= kPlaceableMetafileMinSize && bytesAt(data, 0, kPlaceableMetafileKey);
}

bool isGif(std::span<const std::uint8_t> data) {
    // Letter case is ignored, and the three bytes after the letters must be present but may hold
    // anything.
    return data.size() >= kGifMinSize && asciiUpper(static_cast<char>(data[0])) == 'G' &&
           asciiUpper(static_cast<char>(data[1])) == 'I' && asciiUpper(static_cast<char>(data[2])) == 'F';
}

bool isPlainBitmap(std::span<const std::uint8_t> data) {
    return data.size() >= kBitmapMinSize && bytes::le16(data.data()) == kBitmapMagic;
}

// Graphic blobs of Paradox tables carry an 8-byte header before the bitmap.
bool hasGraphicHeader(std::span<const std::uint8_t> data) {
    if (data.size() < kGraphicHeaderSize) return false;
    // The length field must match the blob exactly: a 108-byte blob starts with 01 00 00 01 and
    // then holds 100. This keeps other data that happens to start with the same four bytes from
    // passing.
    return bytes::le16(data.data()) == kGraphicHeaderFirst && bytes::le16(data.data() + 2) == kGraphicHeaderSecond &&
           bytes::le32(data.data() + 4) == data.size() - kGraphicHeaderSize;
}

bool isJpeg(std::span<const std::uint8_t> data) { return bytesAt(data, 0, kJfifStart); }

}  // namespace

GraphicKind graphicKindOf(std::span<const std::uint8_t> bytes) {
    if (isMetafile(bytes)) return GraphicKind::Metafile;
    if (isGif(bytes)) return GraphicKind::Gif;
    if (isPlainBitmap(bytes) || hasGraphicHeader(bytes)) return GraphicKind::Bitmap;
    if (isJpeg(bytes)) return GraphicKind::Jpeg;
    return GraphicKind::None;
}

std::size_t graphicDataOffset(std::span<const std::uint8_t> bytes) {
    // A format recognised at byte 0 wins over the header, as in graphicKindOf; JPEG needs no test
    // here because its offset is the 0 returned anyway.
    if (isMetafile(bytes) || isGif(bytes) || isPlainBitmap(bytes)) return 0;
    return hasGraphicHeader(bytes) ? kGraphicHeaderSize : 0;
}

}  // namespace korvane
