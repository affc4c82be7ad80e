#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvane {

// One character set a codec instance can be made for; the enumerators carry the codec
// class names that the codec list and the loaders use. TCodecKind::None is "no codec".
enum class TCodecKind : std::uint8_t {
    None = 0,
    TISO8859_1Codec,
    TISO8859_15Codec,
    TIBM850Codec,
    TMacRomanCodec,
    TWindows1252Codec,
    TISO8859_14Codec,
    TISO8859_7Codec,
    TMacGreekCodec,
    TWindows1253Codec,
    TMacIcelandicCodec,
    TISO8859_10Codec,
    TISO8859_3Codec,
    TISO8859_4Codec,
    TISO8859_13Codec,
    TWindows1257Codec,
    TIBM852Codec,
    TISO8859_2Codec,
    TIBM895Codec,
    TWindows1250Codec,
    TIBM855Codec,
    TISO8859_5Codec,
    TMacCyrillicCodec,
    TWindows1251Codec,
    TIBM866Codec,
    TWindows874Codec,
    TIBM857Codec,
    TISO8859_9Codec,
    TMacTurkishCodec,
    TWindows1254Codec,
    TISO8859_6Codec,
    TWindows1256Codec,
    TIBM864Codec,
    TWindows1255Codec,
    TISO8859_8Codec,
    TIBM862Codec,
    TUTF8Codec,
    TUTF16LECodec,
    TUTF16BECodec,
};

inline constexpr int kCodecKindCount = 38;  // without None

// The class name ("TWindows1250Codec"); "" for None.
std::string_view codecKindName(TCodecKind kind);
std::optional<TCodecKind> codecKindFromName(std::string_view name);
bool isSingleByteKind(TCodecKind kind);

// What a codec does with a byte it cannot decode or a character it cannot encode. The
// numbers are stored as one byte; the settings keep the names.
enum TCodecErrorAction : std::uint8_t {
    eaException = 0,
    eaStop = 1,
    eaIgnore = 2,
    eaSkip = 3,
    eaReplace = 4,
};

std::string_view codecErrorActionName(TCodecErrorAction action);  // "eaException", ...
std::optional<TCodecErrorAction> codecErrorActionFromName(std::string_view name);

}  // namespace korvane
