#pragma once

#include "encoding/unicode_codec.h"

namespace korvane {

// Length of the well-formed UTF-8 sequence starting at bytes[i] (no overlong forms, no
// surrogates, nothing above U+10FFFF) and its code point; 0 when the byte at i starts none.
std::size_t wellFormedUtf8Sequence(std::string_view bytes, std::size_t i, char32_t& codePoint);

// UTF-8: well-formed sequences only (no overlong forms, no surrogates, nothing above
// U+10FFFF); every byte that does not start or continue one is an error of its own.
class Utf8Codec : public UnicodeCodec {
public:
    Utf8Codec() : UnicodeCodec(CodecKind::Utf8) {}
    using UnicodeCodec::decode;
    using UnicodeCodec::encode;
    void decode(std::string_view bytes, std::u16string& out) const override;
    // An unpaired surrogate cannot be encoded; CodecErrorAction::Replace writes U+FFFD's bytes for it.
    void encode(std::u16string_view text, std::string& out) const override;
};

// UTF-16 in either byte order: code units are copied as they are; only a last odd byte
// cannot be decoded.
class Utf16Codec : public UnicodeCodec {
public:
    using UnicodeCodec::decode;
    using UnicodeCodec::encode;
    void decode(std::string_view bytes, std::u16string& out) const override;
    void encode(std::u16string_view text, std::string& out) const override;

protected:
    Utf16Codec(CodecKind kind, bool bigEndian) : UnicodeCodec(kind), bigEndian_(bigEndian) {}

private:
    bool bigEndian_;
};

class Utf16LeCodec : public Utf16Codec {
public:
    Utf16LeCodec() : Utf16Codec(CodecKind::Utf16Le, false) {}
};

class Utf16BeCodec : public Utf16Codec {
public:
    Utf16BeCodec() : Utf16Codec(CodecKind::Utf16Be, true) {}
};

}  // namespace korvane
