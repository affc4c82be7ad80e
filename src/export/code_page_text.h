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
    // Appends the text's characters as code points.
    void appendCodePoints(std::string_view bytes, std::u32string& out) const;
    // Appends the text as UTF-16.
    void appendUtf16(std::string_view bytes, std::u16string& out) const;

private:
    int codePage_;
    bool singleByte_ = true;
    std::array<char16_t, 256> table_{};
    UConverter* converter_ = nullptr;  // multi-byte code pages only
};

// UTF-8 (as file names arrive on this platform) to UTF-16; a malformed byte stands for itself.
std::u16string utf8ToUtf16(std::string_view text);

// UTF-16 to UTF-8, for names in messages.
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace korvane
