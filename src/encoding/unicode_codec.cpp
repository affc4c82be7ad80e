#include "encoding/unicode_codec.h"

#include "common/host_codepage.h"
#include "encoding/codec_aliases.h"
#include "encoding/encoding_messages.h"
#include "encoding/single_byte_codec.h"
#include "encoding/utf_codecs.h"

namespace korvane {

bool TCustomUnicodeCodec::onDecodeError(std::uint8_t byte, std::size_t position, std::u16string& out) const {
    switch (ErrorAction) {
        case eaException:
            throw EUnicodeCodecException(format(encoding_messages::kCannotDecode, byte,
                                                static_cast<int>(position + 1),
                                                std::string(ClassName()).c_str()),
                                         position + 1);
        case eaStop: return false;
        case eaIgnore: out.push_back(static_cast<char16_t>(byte)); return true;
        case eaSkip: return true;
        case eaReplace: out.push_back(DecodeReplaceChar); return true;
    }
    return true;
}

bool TCustomUnicodeCodec::onEncodeError(char32_t character, std::size_t position, std::string& out,
                                        std::string_view replacement) const {
    switch (ErrorAction) {
        case eaException:
            throw EUnicodeCodecException(format(encoding_messages::kCannotEncode,
                                                static_cast<unsigned>(character),
                                                static_cast<int>(position + 1),
                                                std::string(ClassName()).c_str()),
                                         position + 1);
        case eaStop: return false;
        case eaIgnore: out.push_back(static_cast<char>(character & 0xFF)); return true;
        case eaSkip: return true;
        case eaReplace: out += replacement; return true;
    }
    return true;
}

std::unique_ptr<TCustomUnicodeCodec> createCodec(TCodecKind kind) {
    switch (kind) {
        case TCodecKind::None:
            throw Exception(format(encoding_messages::kUnknownCodecKind, static_cast<int>(kind)));
        case TCodecKind::TUTF8Codec: return std::make_unique<TUTF8Codec>();
        case TCodecKind::TUTF16LECodec: return std::make_unique<TUTF16LECodec>();
        case TCodecKind::TUTF16BECodec: return std::make_unique<TUTF16BECodec>();
        default: return std::make_unique<TCustomSingleByteCodec>(kind);
    }
}

namespace {

// An 8-bit replacement character as the host shows it: ASCII as it is, other bytes through
// the host's ANSI code page when a codec exists for it, else as Latin-1.
char16_t hostCharacter(char replacement) {
    const auto byte = static_cast<std::uint8_t>(replacement);
    if (byte < 0x80) return byte;
    const TCodecKind host = systemDefaultCodecKind();
    if (host != TCodecKind::None) {
        const SingleByteTable& table = singleByteTable(host);
        if (table.decodes(byte)) return table.toUnicode(byte);
    }
    return byte;
}

}  // namespace

std::unique_ptr<TCustomUnicodeCodec> createSourceCodec(TCodecKind kind, TCodecErrorAction action,
                                                       char replacement) {
    auto codec = createCodec(kind);
    codec->ErrorAction = action;
    codec->DecodeReplaceChar = hostCharacter(replacement);
    return codec;
}

std::unique_ptr<TCustomUnicodeCodec> createDestinationCodec(TCodecKind kind, TCodecErrorAction action,
                                                            char replacement) {
    auto codec = createCodec(kind);
    codec->ErrorAction = action;
    codec->EncodeReplaceChar = static_cast<std::uint8_t>(replacement);
    return codec;
}

}  // namespace korvane
