// The codecs: the first bytes choose a character set, an error action and the replacement
// characters; the rest is decoded with that codec and the text encoded again with every
// codec. The same bytes are also read as UTF-16 text (lone surrogates included) and encoded.
// Codec errors under CodecErrorAction::Exception are answers; anything else is a defect.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "encoding/codec_kind.h"
#include "encoding/unicode_codec.h"

namespace {

using namespace korvane;

constexpr std::size_t kControlBytes = 4;

CodecKind kindOf(std::uint8_t byte) {
    return static_cast<CodecKind>(1 + byte % kCodecKindCount);
}

CodecErrorAction actionOf(std::uint8_t byte) { return static_cast<CodecErrorAction>(byte % 5); }

void encodeWith(CodecKind kind, CodecErrorAction action, std::uint8_t replacement, std::u16string_view text) {
    auto codec = createDestinationCodec(kind, action, static_cast<char>(replacement));
    std::string out = "left over";
    try {
        codec->encode(text, out);
    } catch (const CodecError& e) {
        if (action != CodecErrorAction::Exception) throw;
        (void)e.position();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kControlBytes) return 0;
    const CodecKind kind = kindOf(data[0]);
    const CodecErrorAction action = actionOf(data[1]);
    const std::uint8_t decodeReplacement = data[2];
    const std::uint8_t encodeReplacement = data[3];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + kControlBytes, size - kControlBytes);

    auto source = createSourceCodec(kind, action, static_cast<char>(decodeReplacement));
    std::u16string text = u"left over";
    try {
        source->decode(bytes, text);
    } catch (const CodecError& e) {
        if (action != CodecErrorAction::Exception) throw;
        (void)e.position();
    }
    for (int k = 1; k <= kCodecKindCount; ++k) encodeWith(static_cast<CodecKind>(k), action, encodeReplacement, text);

    std::u16string raw(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < raw.size(); ++i) {
        raw[i] = static_cast<char16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                       static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
    }
    encodeWith(kind, action, encodeReplacement, raw);
    return 0;
}
