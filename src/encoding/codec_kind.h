#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvane {

// One character set a codec instance can be made for; the enumerators carry the codec
// class names that the codec list and the loaders use. CodecKind::None is "no codec".
enum class CodecKind : std::uint8_t {
    None = 0,
    Iso8859_1,
    Iso8859_15,
    Ibm850,
    MacRoman,
    Windows1252,
    Iso8859_14,
    Iso8859_7,
    MacGreek,
    Windows1253,
    MacIcelandic,
    Iso8859_10,
    Iso8859_3,
    Iso8859_4,
    Iso8859_13,
    Windows1257,
    Ibm852,
    Iso8859_2,
    Ibm895,
    Windows1250,
    Ibm855,
    Iso8859_5,
    MacCyrillic,
    Windows1251,
    Ibm866,
    Windows874,
    Ibm857,
    Iso8859_9,
    MacTurkish,
    Windows1254,
    Iso8859_6,
    Windows1256,
    Ibm864,
    Windows1255,
    Iso8859_8,
    Ibm862,
    Utf8,
    Utf16Le,
    Utf16Be,
};

inline constexpr int kCodecKindCount = 38;  // without None

// The class name ("TWindows1250Codec"); "" for None.
std::string_view codecKindName(CodecKind kind);
std::optional<CodecKind> codecKindFromName(std::string_view name);
bool isSingleByteKind(CodecKind kind);

// What a codec does with a byte it cannot decode or a character it cannot encode. The
// numbers are stored as one byte; the settings keep the names.
enum class CodecErrorAction : std::uint8_t {
    Exception = 0,
    Stop = 1,
    Ignore = 2,
    Skip = 3,
    Replace = 4,
};

std::string_view codecErrorActionName(CodecErrorAction action);  // "eaException", ...
std::optional<CodecErrorAction> codecErrorActionFromName(std::string_view name);

}  // namespace korvane
