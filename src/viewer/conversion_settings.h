#pragma once

#include "encoding/codec_kind.h"

namespace korvane::viewer {

// The four settings every load converts text with; shared by both codec sides.
struct ConversionSettings {
    CodecErrorAction decodingAction = CodecErrorAction::Replace;
    CodecErrorAction encodingAction = CodecErrorAction::Replace;
    char decodingReplacement = '?';
    char encodingReplacement = '?';

    bool operator==(const ConversionSettings&) const = default;
};

}  // namespace korvane::viewer
