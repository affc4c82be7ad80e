#pragma once

#include "encoding/unicode_codec.h"

namespace korvane {

// UTF-8: well-formed sequences only (no overlong forms, no surrogates, nothing above
// U+10FFFF); every byte that does not start or continue one is an error of its own.
class TUTF8Codec : public TCustomUnicodeCodec {
public:
    TUTF8Codec() : TCustomUnicodeCodec(TCodecKind::TUTF8Codec) {}
    using TCustomUnicodeCodec::Decode;
    using TCustomUnicodeCodec::Encode;
    void Decode(std::string_view bytes, std::u16string& out) const override;
    // An unpaired surrogate cannot be encoded; eaReplace writes U+FFFD's bytes for it.
    void Encode(std::u16string_view text, std::string& out) const override;
};

// UTF-16 in either byte order: code units are copied as they are; only a last odd byte
// cannot be decoded.
class TUTF16Codec : public TCustomUnicodeCodec {
public:
    using TCustomUnicodeCodec::Decode;
    using TCustomUnicodeCodec::Encode;
    void Decode(std::string_view bytes, std::u16string& out) const override;
    void Encode(std::u16string_view text, std::string& out) const override;

protected:
    TUTF16Codec(TCodecKind kind, bool bigEndian) : TCustomUnicodeCodec(kind), bigEndian_(bigEndian) {}

private:
    bool bigEndian_;
};

class TUTF16LECodec : public TUTF16Codec {
public:
    TUTF16LECodec() : TUTF16Codec(TCodecKind::TUTF16LECodec, false) {}
};

class TUTF16BECodec : public TUTF16Codec {
public:
    TUTF16BECodec() : TUTF16Codec(TCodecKind::TUTF16BECodec, true) {}
};

}  // namespace korvane
