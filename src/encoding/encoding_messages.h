#pragma once

// Every text the codecs raise.
namespace korvane::encoding_messages {

// Byte value (two upper-case hexadecimal digits), 1-based position in the input, codec class.
inline constexpr const char* kCannotDecode = "Invalid byte $%.2X at position %d for %s";
// Code point (upper-case hexadecimal), 1-based position in the input, codec class.
inline constexpr const char* kCannotEncode = "Character U+%.4X at position %d cannot be encoded with %s";
inline constexpr const char* kUnknownCodecKind = "No codec for kind %d";
inline constexpr const char* kConverterUnavailable = "Conversion table %s is not available: %s";

}  // namespace korvane::encoding_messages
