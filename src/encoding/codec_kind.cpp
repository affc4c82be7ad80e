#include "encoding/codec_kind.h"

#include <array>

namespace korvane {
namespace {

constexpr std::array<std::string_view, kCodecKindCount + 1> kKindNames = {
    "",
    "TISO8859_1Codec",    "TISO8859_15Codec",  "TIBM850Codec",      "TMacRomanCodec",
    "TWindows1252Codec",  "TISO8859_14Codec",  "TISO8859_7Codec",   "TMacGreekCodec",
    "TWindows1253Codec",  "TMacIcelandicCodec", "TISO8859_10Codec", "TISO8859_3Codec",
    "TISO8859_4Codec",    "TISO8859_13Codec",  "TWindows1257Codec", "TIBM852Codec",
    "TISO8859_2Codec",    "TIBM895Codec",      "TWindows1250Codec", "TIBM855Codec",
    "TISO8859_5Codec",    "TMacCyrillicCodec", "TWindows1251Codec", "TIBM866Codec",
    "TWindows874Codec",   "TIBM857Codec",      "TISO8859_9Codec",   "TMacTurkishCodec",
    "TWindows1254Codec",  "TISO8859_6Codec",   "TWindows1256Codec", "TIBM864Codec",
    "TWindows1255Codec",  "TISO8859_8Codec",   "TIBM862Codec",      "TUTF8Codec",
    "TUTF16LECodec",      "TUTF16BECodec",
};

constexpr std::array<std::string_view, 5> kActionNames = {"eaException", "eaStop", "eaIgnore", "eaSkip",
                                                          "eaReplace"};

}  // namespace

std::string_view codecKindName(CodecKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    return index < kKindNames.size() ? kKindNames[index] : std::string_view{};
}

std::optional<CodecKind> codecKindFromName(std::string_view name) {
    for (std::size_t i = 1; i < kKindNames.size(); ++i) {
        if (kKindNames[i] == name) return static_cast<CodecKind>(i);
    }
    return std::nullopt;
}

bool isSingleByteKind(CodecKind kind) {
    return kind != CodecKind::None && kind != CodecKind::Utf8 && kind != CodecKind::Utf16Le &&
           kind != CodecKind::Utf16Be;
}

std::string_view codecErrorActionName(CodecErrorAction action) {
    const auto index = static_cast<std::size_t>(action);
    return index < kActionNames.size() ? kActionNames[index] : std::string_view{};
}

std::optional<CodecErrorAction> codecErrorActionFromName(std::string_view name) {
    for (std::size_t i = 0; i < kActionNames.size(); ++i) {
        if (kActionNames[i] == name) return static_cast<CodecErrorAction>(i);
    }
    return std::nullopt;
}

}  // namespace korvane
