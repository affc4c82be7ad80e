#pragma once

#include <string_view>

namespace korvane {

// Estimated sizes of text in the grid's 8-point font, for laying out column widths and row
// heights where no font engine is at hand.
namespace text_metrics {
inline constexpr int kLineHeight = 13;       // pixels per text line
inline constexpr int kCellPadding = 3;       // pixels on each side of a cell's text
inline constexpr int kMaxAutoHeightLines = 8;  // cells grow with their lines up to this
inline constexpr int kMinColumnWidth = 32;
inline constexpr int kMaxColumnWidth = 320;
inline constexpr int kPictureSize = 64;

// Width in pixels of the widest line of text.
int textWidth(std::string_view text);
}  // namespace text_metrics

}  // namespace korvane
