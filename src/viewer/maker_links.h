#pragma once

namespace korvane::viewer {

// The project's web page, opened by "&Help Topics", the status bar link and the about box.
inline constexpr const char* makerWebAddress = "https://github.com/korvane/korvane";
// The text of the about box's link label.
inline constexpr const char* makerWebCaption = "github.com/korvane/korvane";

}  // namespace korvane::viewer
