#include "encoding/unicode_codec.h"

#include "common/host_codepage.h"
#include "encoding/codec_aliases.h"
#include "encoding/encoding_messages.h"
#include "encoding/single_byte_codec.h"
#include "encoding/utf_codecs.h"

namespace korvane {

bool UnicodeCodec::onDecodeError(std::uint8_t byte, std::size_t position, std::u16string& out) const {
    switch (errorAction) {
        case CodecErrorAction::Exception:
            throw CodecError(format(encoding_messages::kCannotDecode, byte,
                                    static_cast<int>(position + 1),
                                    std::string(className()).c_str()),
                             position + 1);
        case CodecErrorAction::Stop: return false;
        case CodecErrorAction::Ignore: out.push_back(static_cast<char16_t>(byte)); return true;
        case CodecErrorAction::Skip: return true;
        case CodecErrorAction::Replace: out.push_back(decodeReplaceChar); return true;
    }
    return true;
}

bool UnicodeCodec::onEncodeError(char32_t character, std::size_t position, std::string& out,
                                 std::string_view replacement) const {
    switch (errorAction) {
        case CodecErrorAction::Exception:
            throw CodecError(format(encoding_messages::kCannotEncode,
                                    static_cast<unsigned>(character),
                                    static_cast<int>(position + 1),
                                    std::string(className()).c_str()),
                             position + 1);
        case CodecErrorAction::Stop: return false;
        case CodecErrorAction::Ignore: out.push_back(static_cast<char>(character & 0xFF)); return true;
        case CodecErrorAction::Skip: return true;
        case CodecErrorAction::Replace: out += replacement; return true;
    }
    return true;
}

std::unique_ptr<UnicodeCodec> createCodec(CodecKind kind) {
    switch (kind) {
        case CodecKind::None:
            throw Exception(format(encoding_messages::kUnknownCodecKind, static_cast<int>(kind)));
        case CodecKind::Utf8: return std::make_unique<Utf8Codec>();
        case CodecKind::Utf16Le: return std::make_unique<Utf16LeCodec>();
        case CodecKind::Utf16Be: return std::make_unique<Utf16BeCodec>();
        default: return std::make_unique<SingleByteCodec>(kind);
    }
}

namespace {

// An 8-bit replacement character as the host shows it: ASCII as it is, other bytes through
// the locale's 8-bit ANSI code page when a codec exists for it, else as Latin-1.
char16_t hostCharacter(char replacement) {
    const auto byte = static_cast<std::uint8_t>(replacement);
    if (byte < 0x80) return byte;
    const CodecKind host = localeDefaultCodecKind();
    if (host != CodecKind::None) {
        const SingleByteTable& table = singleByteTable(host);
        if (table.decodes(byte)) return table.toUnicode(byte);
    }
    return byte;
}

}  // namespace

std::unique_ptr<UnicodeCodec> createSourceCodec(CodecKind kind, CodecErrorAction action,
                                                char replacement) {
    auto codec = createCodec(kind);
    codec->errorAction = action;
    codec->decodeReplaceChar = hostCharacter(replacement);
    return codec;
}

std::unique_ptr<UnicodeCodec> createDestinationCodec(CodecKind kind, CodecErrorAction action,
                                                     char replacement) {
    auto codec = createCodec(kind);
    codec->errorAction = action;
    codec->encodeReplaceChar = static_cast<std::uint8_t>(replacement);
    return codec;
}

}  // namespace korvane
