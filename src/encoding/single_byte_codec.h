#pragma once

#include "encoding/single_byte_table.h"
#include "encoding/unicode_codec.h"

namespace korvane {

// Every single-byte character set: one table lookup per byte or character.
class TCustomSingleByteCodec : public TCustomUnicodeCodec {
public:
    explicit TCustomSingleByteCodec(TCodecKind kind);

    using TCustomUnicodeCodec::Decode;
    using TCustomUnicodeCodec::Encode;
    void Decode(std::string_view bytes, std::u16string& out) const override;
    void Encode(std::u16string_view text, std::string& out) const override;

private:
    const SingleByteTable& table_;
};

}  // namespace korvane
