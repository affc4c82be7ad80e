#include "encoding/single_byte_codec.h"

namespace korvane {

SingleByteCodec::SingleByteCodec(CodecKind kind)
    : UnicodeCodec(kind), table_(singleByteTable(kind)) {}

void SingleByteCodec::decode(std::string_view bytes, std::u16string& out) const {
    out.clear();
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        if (table_.decodes(byte)) {
            out.push_back(table_.toUnicode(byte));
        } else if (!onDecodeError(byte, i, out)) {
            return;
        }
    }
}

void SingleByteCodec::encode(std::u16string_view text, std::string& out) const {
    out.clear();
    out.reserve(text.size());
    const char replacement[1] = {static_cast<char>(encodeReplaceChar)};
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const std::uint16_t byte = table_.toByte(unit);
        if (byte != SingleByteTable::kNoByte) {
            out.push_back(static_cast<char>(byte));
            continue;
        }
        // A surrogate pair is one character beyond the table.
        char32_t character = unit;
        const std::size_t position = i;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            character = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (!onEncodeError(character, position, out, {replacement, 1})) return;
    }
}

}  // namespace korvane
