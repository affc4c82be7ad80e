#pragma once

#include <string>

#include "encoding/codec_kind.h"

namespace korvane::viewer {

// How the window's conversion settings are kept as text in the settings file.

// The action a stored name gives; an unknown or empty name gives CodecErrorAction::Replace.
CodecErrorAction errorActionFromSetting(const std::string& name);
// The replacement character a stored text gives: its first character, "?" when empty.
char replacementFromSetting(const std::string& text);

}  // namespace korvane::viewer
