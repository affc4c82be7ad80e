#pragma once

#include <optional>
#include <string_view>

namespace korvane {

// A picture's size in pixels and the resolution it asks to be shown at.
struct PictureSize {
    int width = 0;
    int height = 0;
    double horizontalDpi = 96;
    double verticalDpi = 96;
};

// The size a GIF, BMP or JPEG picture states in its header (extension "gif", "bmp", "jpg");
// none when the header is cut short or names no size.
std::optional<PictureSize> readPictureSize(std::string_view bytes, std::string_view extension);

}  // namespace korvane
