#pragma once

#include "encoding/single_byte_table.h"
#include "encoding/unicode_codec.h"

namespace korvane {

// Every single-byte character set: one table lookup per byte or character.
class SingleByteCodec : public UnicodeCodec {
public:
    explicit SingleByteCodec(CodecKind kind);

    using UnicodeCodec::decode;
    using UnicodeCodec::encode;
    void decode(std::string_view bytes, std::u16string& out) const override;
    void encode(std::u16string_view text, std::string& out) const override;

private:
    const SingleByteTable& table_;
};

}  // namespace korvane
