#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>
#include <string_view>

struct UConverter;  // ICU

namespace korvane {

class SingleByteTable;

// Code page named by a header's language driver byte; 0 when the byte names none.
int codePageOfLanguageId(int languageId);
// Code page named by a level-7 language driver name ("DBWINUS0", "DB866RU0", "FOXUS437");
// 0 when the name names none.
int codePageOfLanguageName(std::string_view name);

// Process-wide settings of the reader, made on first use and read-only afterwards.
struct DbfSettings {
    // Code pages ICU can convert, out of every code page a table or host may name.
    std::set<int> supportedCodePages;
    bool currencyAsBCD = true;
    std::string computerName;

    static const DbfSettings& instance();
    bool canConvert(int codePage) const { return supportedCodePages.count(codePage) != 0; }
};

// Upper-cases 8-bit text by the rules of a code page (ASCII letters always; other letters
// when the code page is single-byte and ICU knows it).
class AnsiUpperCase {
public:
    explicit AnsiUpperCase(int codePage);
    std::string operator()(std::string_view text) const;

private:
    std::array<std::uint8_t, 256> table_{};
};

// Converts 8-bit text from one code page into another through ICU. Text that grows in the
// target is delivered whole. Characters the target lacks become "?". When either code page
// cannot be converted, or both are the same, text passes unchanged.
class DbfTextConverter {
public:
    DbfTextConverter(int fromCodePage, int toCodePage);
    ~DbfTextConverter();
    DbfTextConverter(const DbfTextConverter&) = delete;
    DbfTextConverter& operator=(const DbfTextConverter&) = delete;

    int fromCodePage() const { return from_; }
    int toCodePage() const { return to_; }
    // False when text passes unchanged.
    bool converts() const { return mode_ != Mode::PassThrough; }
    // Whether text of ASCII bytes passes unchanged.
    bool keepsAscii() const { return mode_ == Mode::PassThrough || asciiKept_; }
    // Whether a converted text has at most as many characters as its source has bytes: each
    // byte becomes one UTF-8 character or none, so a text's stored length bounds its shown one.
    bool givesNoMoreCharactersThanBytes() const { return oneCharacterPerByte_; }

    // The whole text, converted.
    void convert(std::string_view source, std::string& dest);
    // Memo text: taken in pieces of at most pieceLength bytes; in each piece the bytes before
    // its first NUL are converted and the rest passes unchanged. A character split between
    // two pieces is kept whole.
    void convertPieces(std::string_view source, std::string& dest, std::size_t pieceLength = 512);

private:
    enum class Mode { PassThrough, ByteTable, Icu };
    void buildByteTable();
    void buildByteTable(const SingleByteTable& from);
    void packByteTable();
    void convertPacked(std::string_view source, std::string& dest) const;
    void appendIcu(std::string_view source, bool flush, std::string& dest);
    void appendEncoded(const char16_t* begin, const char16_t* end, bool flush, std::string& dest);
    void resetIcu();

    int from_;
    int to_;
    Mode mode_ = Mode::PassThrough;
    bool asciiKept_ = false;  // the byte table gives every ASCII byte as itself
    bool oneCharacterPerByte_ = false;
    ::UConverter* fromConverter_ = nullptr;  // decodes the source code page
    ::UConverter* toConverter_ = nullptr;    // encodes the target code page
    std::array<std::string, 256> byteTable_;
    // The byte table again for short texts: each entry's bytes (at most 4) in the low 32 bits,
    // their count above; empty when an entry is longer.
    std::vector<std::uint64_t> packedTable_;
    std::u16string unicode_;
};

// ICU's converter name for a Windows code page number, empty when ICU has none.
std::string icuConverterName(int codePage);

}  // namespace korvane
