#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/host_codepage.h"

struct UConverter;

namespace korvane {

// 8-bit text of one code page, to Unicode and back. Text inside the program is UTF-8; a code
// page other than UTF-8 is met only where text comes in from a table and where a display
// format writes it out under an 8-bit host page. One instance is used by one thread.
//
// Single-byte code pages go both ways without loss: a byte the code page leaves undefined
// stands for the character of the same number (as the system's own conversion does), and
// that character encodes back into the byte. So bytes decoded here and encoded again are the
// bytes they were.
class CodePageText {
public:
    explicit CodePageText(int codePage);
    ~CodePageText();
    CodePageText(const CodePageText&) = delete;
    CodePageText& operator=(const CodePageText&) = delete;

    int codePage() const { return codePage_; }
    bool isUtf8() const { return utf8_; }
    // Whether every byte is one character of its own (the code point appendCodePoints gives
    // for that byte alone).
    bool isSingleByte() const { return !utf8_ && (singleByte_ || !converter_); }
    // Appends the text's characters as code points.
    void appendCodePoints(std::string_view bytes, std::u32string& out) const;
    // Appends the text as UTF-16.
    void appendUtf16(std::string_view bytes, std::u16string& out) const;
    // Appends the text as UTF-8. Of UTF-8 text, a malformed byte stands for the character of
    // its number, so what comes out is always well formed.
    void appendUtf8(std::string_view bytes, std::string& out) const;
    // Appends UTF-8 text in this code page; a character the code page cannot hold becomes "?".
    // Two threads may encode with one instance once prepareEncoding has run.
    void appendEncoded(std::string_view utf8, std::string& out) const;
    void prepareEncoding() const;
    // The bytes UTF-8 text takes in this code page.
    std::size_t encodedLength(std::string_view utf8) const;

private:
    void fillUtf8Table();
    // A single-byte page's text in UTF-8 from at on, which has room for three bytes per byte;
    // returns the end.
    char* putUtf8Of(std::string_view bytes, char* at) const;
    void fillEncodeTable() const;

    int codePage_;
    bool utf8_ = false;
    bool singleByte_ = true;
    std::array<char16_t, 256> table_{};
    std::bitset<256> defined_;
    std::array<std::array<char, 4>, 256> utf8Table_{};  // length in [3], then the bytes
    // The byte of each character of the basic plane (kNoByte for none); made on first use.
    static constexpr std::uint16_t kNoByte = 0xFFFF;
    mutable std::unique_ptr<std::uint16_t[]> encodeTable_;
    mutable std::u16string scratch_;
    UConverter* converter_ = nullptr;  // multi-byte code pages only
};

// The process's one instance for a code page, ready to encode (prepareEncoding has run): made
// on first use, then kept, so that a writer made for every chunk of a table does not build
// the same tables again. Its encoding calls may be made from any thread.
const CodePageText& sharedCodePageText(int codePage);

// Whether the text holds only ASCII bytes (which read alike in every code page this program uses).
bool isAsciiText(std::string_view text);
// Whether it holds only ASCII bytes other than NUL.
bool isAsciiTextWithoutNul(std::string_view text);
// The text up to its first NUL (all of it when it has none), and in ascii whether that part
// holds only ASCII bytes.
std::string_view textBeforeNul(std::string_view text, bool& ascii);
// The characters of UTF-8 text: its bytes less the continuation bytes.
std::size_t utf8CharacterCount(std::string_view text);
// Whether the text is UTF-8 without a malformed byte.
bool isWellFormedUtf8(std::string_view text);

// UTF-8 (as file names arrive on this platform) to UTF-16; a malformed byte stands for itself.
std::u16string utf8ToUtf16(std::string_view text);

// UTF-16 to UTF-8, for names in messages.
std::string utf16ToUtf8(std::u16string_view text);
// Appends one code point as UTF-8.
void appendUtf8CodePoint(std::string& out, char32_t c);

// Receives a character that the code page cannot hold and appends what stands for it.
using UnmappableCharacter = void (*)(std::string& out, char32_t c);
// UTF-8 text (a file name, say) in a code page: each character the code page holds as its
// bytes, every other through unmappable. A malformed UTF-8 byte stands for itself.
std::string utf8ToCodePage(std::string_view utf8, int codePage, UnmappableCharacter unmappable);

}  // namespace korvane
