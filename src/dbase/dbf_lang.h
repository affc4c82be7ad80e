#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

struct UConverter;  // ICU

namespace korvane {

// Code page named by a header's language driver byte; 0 when the byte names none.
int codePageOfLanguageId(int languageId);
// Code page named by a level-7 language driver name ("DBWINUS0", "DB866RU0", "FOXUS437");
// 0 when the name names none.
int codePageOfLanguageName(std::string_view name);

// Process-wide settings of the reader, made on first use and read-only afterwards.
struct TDbfGlobals {
    // Code pages ICU can convert, out of every code page a table or host may name.
    std::set<int> SupportedCodePages;
    bool CurrencyAsBCD = true;
    std::string ComputerName;

    static const TDbfGlobals& Instance();
    bool CanConvert(int codePage) const { return SupportedCodePages.count(codePage) != 0; }
    // The code page a table without one is read in: the host's ANSI code page.
    int DefaultOpenCodePage() const;
};

// Upper-cases 8-bit text by the rules of a code page (ASCII letters always; other letters
// when the code page is single-byte and ICU knows it).
class TAnsiUpperCase {
public:
    explicit TAnsiUpperCase(int codePage);
    std::string operator()(std::string_view text) const;

private:
    std::array<std::uint8_t, 256> table_{};
};

// Converts 8-bit text from one code page into another through ICU. Text that grows in the
// target is delivered whole. Characters the target lacks become "?". When either code page
// cannot be converted, or both are the same, text passes unchanged.
class TDbfTextConverter {
public:
    TDbfTextConverter(int fromCodePage, int toCodePage);
    ~TDbfTextConverter();
    TDbfTextConverter(const TDbfTextConverter&) = delete;
    TDbfTextConverter& operator=(const TDbfTextConverter&) = delete;

    int FromCodePage() const { return from_; }
    int ToCodePage() const { return to_; }
    // False when text passes unchanged.
    bool Converts() const { return mode_ != Mode::passThrough; }

    // The whole text, converted.
    void Convert(std::string_view source, std::string& dest);
    // Memo text: taken in pieces of at most pieceLength bytes; in each piece the bytes before
    // its first NUL are converted and the rest passes unchanged. A character split between
    // two pieces is kept whole.
    void ConvertPieces(std::string_view source, std::string& dest, std::size_t pieceLength = 512);

private:
    enum class Mode { passThrough, byteTable, icu };
    void buildByteTable();
    void appendIcu(std::string_view source, bool flush, std::string& dest);
    void resetIcu();

    int from_;
    int to_;
    Mode mode_ = Mode::passThrough;
    ::UConverter* fromConverter_ = nullptr;  // decodes the source code page
    ::UConverter* toConverter_ = nullptr;    // encodes the target code page
    std::array<std::string, 256> byteTable_;
    std::u16string unicode_;
};

// ICU's converter name for a Windows code page number, empty when ICU has none.
std::string icuConverterName(int codePage);

}  // namespace korvane
