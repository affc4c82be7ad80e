#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

struct UConverter;

namespace korvane {

// The code page a font character set stands for: 128 → 932, 129 and 130 → 949, 134 → 936,
// 136 → 950, 161 → 1253, 162 → 1254, 177 → 1255, 178 → 1256, 186 → 1257, 204 → 1251,
// 222 → 874, 238 → 1250; any other → the host's ANSI code page.
int codePageOfCharset(int charset);
// The character set whose code page is codePage (0, the ANSI set, for 1252 and for code
// pages no character set stands for). The grid font takes the host's.
int charsetOfCodePage(int codePage);

// Turns 8-bit text of one Windows code page into Unicode. Bytes the code page leaves
// undefined stand for the character of the same number, as the system's own conversion
// does. One instance is used by one thread.
class CodePageText {
public:
    explicit CodePageText(int codePage);
    ~CodePageText();
    CodePageText(const CodePageText&) = delete;
    CodePageText& operator=(const CodePageText&) = delete;

    int codePage() const { return codePage_; }
    // Whether every byte is one character of its own (the code point appendCodePoints gives
    // for that byte alone).
    bool isSingleByte() const { return singleByte_ || !converter_; }
    // Appends the text's characters as code points.
    void appendCodePoints(std::string_view bytes, std::u32string& out) const;
    // Appends the text as UTF-16.
    void appendUtf16(std::string_view bytes, std::u16string& out) const;
    // Appends the text as UTF-8.
    void appendUtf8(std::string_view bytes, std::string& out) const;

private:
    void fillUtf8Table();

    int codePage_;
    bool singleByte_ = true;
    std::array<char16_t, 256> table_{};
    std::array<std::array<char, 4>, 256> utf8Table_{};  // length in [3], then the bytes
    mutable std::u16string scratch_;
    UConverter* converter_ = nullptr;  // multi-byte code pages only
};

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
