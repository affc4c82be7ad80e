#pragma once

#include "encoding/codec_kind.h"

namespace korvane::viewer {

// The four settings every load converts text with; shared by both codec sides.
struct ConversionSettings {
    TCodecErrorAction decodingAction = eaReplace;
    TCodecErrorAction encodingAction = eaReplace;
    char decodingReplacement = '?';
    char encodingReplacement = '?';

    bool operator==(const ConversionSettings&) const = default;
};

}  // namespace korvane::viewer
