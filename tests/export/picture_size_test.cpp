/*
 * Builds the opening bytes of GIF, BMP and JPEG files by hand and checks that readPictureSize
 * gives the expected size and resolution, or none where the header is cut short, inconsistent or
 * of another format.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "export/picture_size.h"

namespace korvane::test {
namespace {

std::string le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string be16(int v) { return {static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)}; }
// Masking makes negatives work: le32(-2) gives FE FF FF FF, the height a top-down bitmap stores
// for 2 rows.
std::string le32(int v) { return le16(v & 0xFFFF) + le16((v >> 16) & 0xFFFF); }

std::string jpegStart() { return std::string("\xFF\xD8", 2); }
// The 16 counts itself and what follows: 2 + 7 + 1 + 2 + 2 + 2 bytes. Units 1 means dots per inch,
// 2 dots per centimetre and 0 no real density. The explicit 7 keeps the zero byte inside the
// literal.
std::string jfif(int units, int density) {
    return "\xFF\xE0" + be16(16) + std::string("JFIF\0\x01\x01", 7) + static_cast<char>(units) + be16(density) +
           be16(density) + std::string(2, '\0');
}
// Height comes before width, and the 11 counts 2 + 1 + 2 + 2 + 4 bytes.
std::string frame(char marker, int width, int height) {
    return std::string("\xFF", 1) + marker + be16(11) + "\x08" + be16(height) + be16(width) + std::string("\x01\x01\x11\x00", 4);
}

struct Case {
    const char* what;
    std::string bytes;
    const char* extension;
    std::optional<PictureSize> size;
};

TEST(PictureSize, HeadersGiveSizeAndResolutionAndDamagedOnesNone) {
    // A header without a resolution is expected to give 96 dpi, and 100 dots per centimetre give
    // 100 * 2.54 = 254.
    const std::vector<Case> cases = {
        {"gif", "GIF89a" + le16(200) + le16(150), "gif", PictureSize{200, 150, 96, 96}},
        {"gif cut short", "GIF89a" + le16(200), "gif", std::nullopt},
        {"gif of no size", "GIF89a" + le16(0) + le16(5), "gif", std::nullopt},
        {"bitmap stored top down", "BM" + std::string(16, '\0') + le32(3) + le32(-2), "bmp", PictureSize{3, 2, 96, 96}},
        {"bitmap cut short", "BM" + std::string(16, '\0') + le32(3), "bmp", std::nullopt},
        {"jpeg at 72 dpi", jpegStart() + jfif(1, 72) + frame('\xC0', 5, 7), "jpg", PictureSize{5, 7, 72, 72}},
        {"jpeg in dots a centimetre", jpegStart() + jfif(2, 100) + frame('\xC2', 90, 70), "jpg",
         PictureSize{90, 70, 254, 254}},
        {"jpeg of no density", jpegStart() + jfif(0, 1) + frame('\xC1', 4, 4), "jpg", PictureSize{4, 4, 96, 96}},
        {"jpeg with a table before the frame", jpegStart() + "\xFF\xC4" + be16(4) + "ab" + frame('\xC0', 8, 9), "jpg",
         PictureSize{8, 9, 96, 96}},
        {"jpeg without a frame", jpegStart() + jfif(1, 72), "jpg", std::nullopt},
        {"jpeg whose segment runs past the end", jpegStart() + "\xFF\xE0" + be16(400) + "JFIF", "jpg", std::nullopt},
        {"jpeg without its start", jfif(1, 72) + frame('\xC0', 5, 7), "jpg", std::nullopt},
        {"a metafile", std::string(40, 'x'), "wmf", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<PictureSize> size = readPictureSize(c.bytes, c.extension);
        // ASSERT ends the test on a mismatch, so below this line both sizes are present or both
        // are missing.
        ASSERT_EQ(size.has_value(), c.size.has_value());
        if (!size) continue;
        EXPECT_EQ(size->width, c.size->width);
        EXPECT_EQ(size->height, c.size->height);
        EXPECT_DOUBLE_EQ(size->horizontalDpi, c.size->horizontalDpi);
        EXPECT_DOUBLE_EQ(size->verticalDpi, c.size->verticalDpi);
    }
}

}  // namespace
}  // namespace korvane::test
