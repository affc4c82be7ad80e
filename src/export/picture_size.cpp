#include "export/picture_size.h"

#include <cstdint>
#include <cstdlib>

#include "common/byte_order.h"

namespace korvane {
namespace {

constexpr std::size_t kGifHeaderSize = 10;
constexpr std::size_t kGifWidth = 6;
constexpr std::size_t kGifHeight = 8;
constexpr std::size_t kBmpHeaderSize = 26;
constexpr std::size_t kBmpWidth = 18;
constexpr std::size_t kBmpHeight = 22;
constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kApp0 = 0xE0;
constexpr std::size_t kJfifUnits = 9;  // in the APP0 segment, after its length
constexpr int kDotsPerInch = 1;
constexpr int kDotsPerCentimetre = 2;
constexpr double kCentimetresPerInch = 2.54;

const std::uint8_t* at(std::string_view bytes, std::size_t offset) {
    return reinterpret_cast<const std::uint8_t*>(bytes.data()) + offset;
}

std::optional<PictureSize> sized(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) return std::nullopt;
    PictureSize size;
    size.width = static_cast<int>(width);
    size.height = static_cast<int>(height);
    return size;
}

// Start-of-frame markers, which give the size: C0 to CF but for C4, C8 and CC.
bool startsFrame(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<PictureSize> jpegSize(std::string_view bytes) {
    if (bytes.size() < 4 || *at(bytes, 0) != kMarker || *at(bytes, 1) != kStartOfImage) return std::nullopt;
    double horizontalDpi = 96;
    double verticalDpi = 96;
    std::size_t offset = 2;
    while (offset + 4 <= bytes.size()) {
        if (*at(bytes, offset) != kMarker) return std::nullopt;
        const std::uint8_t marker = *at(bytes, offset + 1);
        const std::size_t length = bytes::be16(at(bytes, offset + 2));
        if (length < 2 || offset + 2 + length > bytes.size()) return std::nullopt;
        const std::uint8_t* segment = at(bytes, offset + 2);
        if (marker == kApp0 && length >= 14 && std::string_view(bytes.data() + offset + 4, 5) == std::string_view("JFIF\0", 5)) {
            const int units = segment[kJfifUnits];
            const double scale = units == kDotsPerInch ? 1 : units == kDotsPerCentimetre ? kCentimetresPerInch : 0;
            const int x = bytes::be16(segment + kJfifUnits + 1);
            const int y = bytes::be16(segment + kJfifUnits + 3);
            if (scale > 0 && x > 0 && y > 0) {
                horizontalDpi = x * scale;
                verticalDpi = y * scale;
            }
        }
        if (startsFrame(marker) && length >= 7) {
            auto size = sized(bytes::be16(segment + 5), bytes::be16(segment + 3));
            if (size) {
                size->horizontalDpi = horizontalDpi;
                size->verticalDpi = verticalDpi;
            }
            return size;
        }
        offset += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PictureSize> readPictureSize(std::string_view bytes, std::string_view extension) {
    if (extension == "gif" && bytes.size() >= kGifHeaderSize)
        return sized(bytes::le16(at(bytes, kGifWidth)), bytes::le16(at(bytes, kGifHeight)));
    if (extension == "bmp" && bytes.size() >= kBmpHeaderSize)
        return sized(static_cast<std::int32_t>(bytes::le32(at(bytes, kBmpWidth))),
                     std::llabs(static_cast<std::int32_t>(bytes::le32(at(bytes, kBmpHeight)))));
    if (extension == "jpg") return jpegSize(bytes);
    return std::nullopt;
}

}  // namespace korvane
