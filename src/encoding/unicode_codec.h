#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/exception.h"
#include "encoding/codec_kind.h"

namespace korvane {

// A byte that cannot be decoded or a character that cannot be encoded, under CodecErrorAction::Exception.
class CodecError : public Exception {
public:
    CodecError(const std::string& message, std::size_t position)
        : Exception(message, "EUnicodeCodecException"), position_(position) {}
    // 1-based position of the offending byte (decode) or UTF-16 code unit (encode).
    std::size_t position() const { return position_; }

private:
    std::size_t position_;
};

// One codec instance: converts a character set's bytes to Unicode (UTF-16) text and back.
// An instance is used by one thread at a time; instances of the same kind share their
// read-only tables.
class UnicodeCodec {
public:
    virtual ~UnicodeCodec() = default;
    UnicodeCodec(const UnicodeCodec&) = delete;
    UnicodeCodec& operator=(const UnicodeCodec&) = delete;

    CodecKind kind() const { return kind_; }
    // The class name, as the exception log shows the codec as a sender.
    std::string_view className() const { return codecKindName(kind_); }

    CodecErrorAction errorAction = CodecErrorAction::Exception;
    char16_t decodeReplaceChar = u'\uFFFD';
    std::uint8_t encodeReplaceChar = 0x20;  // single-byte codecs only

    // Replace out by the conversion of the input. Under CodecErrorAction::Exception the failing conversion
    // raises CodecError after out has received everything before the failure;
    // under CodecErrorAction::Stop out ends there without an error.
    virtual void decode(std::string_view bytes, std::u16string& out) const = 0;
    virtual void encode(std::u16string_view text, std::string& out) const = 0;

    std::u16string decode(std::string_view bytes) const {
        std::u16string out;
        decode(bytes, out);
        return out;
    }
    std::string encode(std::u16string_view text) const {
        std::string out;
        encode(text, out);
        return out;
    }

protected:
    explicit UnicodeCodec(CodecKind kind) : kind_(kind) {}

    // The error actions for one undecodable byte / unencodable character at a 0-based
    // position. They return false when the conversion has to stop (CodecErrorAction::Stop).
    bool onDecodeError(std::uint8_t byte, std::size_t position, std::u16string& out) const;
    bool onEncodeError(char32_t character, std::size_t position, std::string& out,
                       std::string_view replacement) const;

private:
    CodecKind kind_;
};

// Creates an instance of a kind (the caller owns it); throws for CodecKind::None.
std::unique_ptr<UnicodeCodec> createCodec(CodecKind kind);

// A codec instance set up as the loaders use them: source instances get the decoding action
// and replacement character, destination instances the encoding action and replacement byte.
std::unique_ptr<UnicodeCodec> createSourceCodec(CodecKind kind, CodecErrorAction action,
                                                char replacement);
std::unique_ptr<UnicodeCodec> createDestinationCodec(CodecKind kind, CodecErrorAction action,
                                                     char replacement);

}  // namespace korvane
