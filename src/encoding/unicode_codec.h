#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/exception.h"
#include "encoding/codec_kind.h"

namespace korvane {

// A byte that cannot be decoded or a character that cannot be encoded, under eaException.
class EUnicodeCodecException : public Exception {
public:
    EUnicodeCodecException(const std::string& message, std::size_t position)
        : Exception(message, "EUnicodeCodecException"), position_(position) {}
    // 1-based position of the offending byte (decode) or UTF-16 code unit (encode).
    std::size_t Position() const { return position_; }

private:
    std::size_t position_;
};

// One codec instance: converts a character set's bytes to Unicode (UTF-16) text and back.
// An instance is used by one thread at a time; instances of the same kind share their
// read-only tables.
class TCustomUnicodeCodec {
public:
    virtual ~TCustomUnicodeCodec() = default;
    TCustomUnicodeCodec(const TCustomUnicodeCodec&) = delete;
    TCustomUnicodeCodec& operator=(const TCustomUnicodeCodec&) = delete;

    TCodecKind kind() const { return kind_; }
    // The class name, as the exception log shows the codec as a sender.
    std::string_view ClassName() const { return codecKindName(kind_); }

    TCodecErrorAction ErrorAction = eaException;
    char16_t DecodeReplaceChar = u'\uFFFD';
    std::uint8_t EncodeReplaceChar = 0x20;  // single-byte codecs only

    // Replace out by the conversion of the input. Under eaException the failing conversion
    // raises EUnicodeCodecException after out has received everything before the failure;
    // under eaStop out ends there without an error.
    virtual void Decode(std::string_view bytes, std::u16string& out) const = 0;
    virtual void Encode(std::u16string_view text, std::string& out) const = 0;

    std::u16string Decode(std::string_view bytes) const {
        std::u16string out;
        Decode(bytes, out);
        return out;
    }
    std::string Encode(std::u16string_view text) const {
        std::string out;
        Encode(text, out);
        return out;
    }

protected:
    explicit TCustomUnicodeCodec(TCodecKind kind) : kind_(kind) {}

    // The error actions for one undecodable byte / unencodable character at a 0-based
    // position. They return false when the conversion has to stop (eaStop).
    bool onDecodeError(std::uint8_t byte, std::size_t position, std::u16string& out) const;
    bool onEncodeError(char32_t character, std::size_t position, std::string& out,
                       std::string_view replacement) const;

private:
    TCodecKind kind_;
};

// Creates an instance of a kind (the caller owns it); throws for TCodecKind::None.
std::unique_ptr<TCustomUnicodeCodec> createCodec(TCodecKind kind);

// A codec instance set up as the loaders use them: source instances get the decoding action
// and replacement character, destination instances the encoding action and replacement byte.
std::unique_ptr<TCustomUnicodeCodec> createSourceCodec(TCodecKind kind, TCodecErrorAction action,
                                                       char replacement);
std::unique_ptr<TCustomUnicodeCodec> createDestinationCodec(TCodecKind kind, TCodecErrorAction action,
                                                            char replacement);

}  // namespace korvane
