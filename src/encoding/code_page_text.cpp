#include "encoding/code_page_text.h"

#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "encoding/own_code_pages.h"
#include "encoding/pc_code_pages.h"
#include "encoding/utf_codecs.h"

namespace korvane {
namespace {

std::string icuName(int codePage) { return "windows-" + std::to_string(codePage); }

UConverter* openConverter(int codePage) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(icuName(codePage).c_str(), &status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        converter = ucnv_open("windows-1252", &status);
    }
    if (U_FAILURE(status)) return nullptr;
    status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    return converter;
}

void appendUtf16Unit(std::u32string& out, const char16_t* units, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        char32_t c = units[i];
        if (U16_IS_LEAD(c) && i + 1 < count && U16_IS_TRAIL(units[i + 1])) {
            c = static_cast<char32_t>(U16_GET_SUPPLEMENTARY(c, units[i + 1]));
            ++i;
        }
        out.push_back(c);
    }
}

// UTF-8 with each byte that starts no well-formed sequence taken as the character of its number.
void appendWellFormedUtf8(std::string_view bytes, std::string& out) {
    char32_t codePoint;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = wellFormedUtf8Sequence(bytes, i, codePoint);
        if (length == 0) {
            appendUtf8CodePoint(out, static_cast<unsigned char>(bytes[i]));
            ++i;
        } else {
            out.append(bytes.substr(i, length));
            i += length;
        }
    }
}

}  // namespace

CodePageText::CodePageText(int codePage) : codePage_(codePage), utf8_(codePage == kUtf8CodePage) {
    for (int b = 0; b < 256; ++b) table_[static_cast<std::size_t>(b)] = static_cast<char16_t>(b);
    for (int b = 0; b < 0x80; ++b) defined_.set(static_cast<std::size_t>(b));
    if (utf8_) {
        fillUtf8Table();
        return;
    }
    // The DOS code pages and the three the library lacks are read by their published tables.
    if (const SingleByteTable* pc = pcCodePageTable(codePage)) {
        for (int b = 0x80; b < 256; ++b) {
            const auto byte = static_cast<std::uint8_t>(b);
            if (!pc->decodes(byte)) continue;
            table_[byte] = pc->toUnicode(byte);
            defined_.set(byte);
        }
        fillUtf8Table();
        return;
    }
    if (const CodePageTable* own = ownCodePageTable(codePage)) {
        for (int b = 0x80; b < 256; ++b) {
            table_[static_cast<std::size_t>(b)] = (*own)[static_cast<std::size_t>(b)];
            defined_.set(static_cast<std::size_t>(b));
        }
        fillUtf8Table();
        return;
    }
    converter_ = openConverter(codePage);
    if (converter_) singleByte_ = ucnv_getMaxCharSize(converter_) == 1;
    if (converter_ && singleByte_) {
        for (int b = 0x80; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            UChar unit[2];
            UErrorCode status = U_ZERO_ERROR;
            ucnv_reset(converter_);
            const int32_t length = ucnv_toUChars(converter_, unit, 2, &byte, 1, &status);
            if (U_SUCCESS(status) && length == 1) {
                table_[static_cast<std::size_t>(b)] = unit[0];
                defined_.set(static_cast<std::size_t>(b));
            }
        }
        ucnv_close(converter_);
        converter_ = nullptr;
    }
    fillUtf8Table();
}

void CodePageText::appendUtf8(std::string_view bytes, std::string& out) const {
    if (utf8_) {
        if (isWellFormedUtf8(bytes)) {
            out.append(bytes);
        } else {
            appendWellFormedUtf8(bytes, out);
        }
        return;
    }
    if (singleByte_ || !converter_) {
        // A byte gives at most three, and most give one: a short text is put together on the
        // stack and appended once, a longer one written in place.
        constexpr std::size_t kShortText = 64;
        if (bytes.size() <= kShortText) {
            char encoded[3 * kShortText];
            out.append(encoded, putUtf8Of(bytes, encoded));
            return;
        }
        const std::size_t start = out.size();
        out.resize(start + 3 * bytes.size());
        char* const end = putUtf8Of(bytes, out.data() + start);
        out.resize(static_cast<std::size_t>(end - out.data()));
        return;
    }
    scratch_.clear();
    appendUtf16(bytes, scratch_);
    out += utf16ToUtf8(scratch_);
}

char* CodePageText::putUtf8Of(std::string_view bytes, char* at) const {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    std::size_t i = 0;
    while (i < bytes.size()) {
        // ASCII is its own UTF-8: eight such bytes at a time.
        std::uint64_t eight;
        if (i + 8 <= bytes.size() && (std::memcpy(&eight, bytes.data() + i, sizeof eight), (eight & kHighBits) == 0)) {
            std::memcpy(at, &eight, sizeof eight);
            at += 8;
            i += 8;
            continue;
        }
        const auto& encoded = utf8Table_[static_cast<unsigned char>(bytes[i++])];
        std::memcpy(at, encoded.data(), 3);
        at += encoded[3];
    }
    return at;
}

void CodePageText::fillUtf8Table() {
    for (std::size_t b = 0; b < 256; ++b) {
        std::string encoded;
        appendUtf8CodePoint(encoded, table_[b]);
        auto& slot = utf8Table_[b];
        for (std::size_t i = 0; i < encoded.size() && i < 3; ++i) slot[i] = encoded[i];
        slot[3] = static_cast<char>(encoded.size());
    }
}

CodePageText::~CodePageText() {
    if (converter_) ucnv_close(converter_);
}

void CodePageText::appendUtf16(std::string_view bytes, std::u16string& out) const {
    if (utf8_) {
        out += utf8ToUtf16(bytes);
        return;
    }
    if (singleByte_ || !converter_) {
        const std::size_t start = out.size();
        out.resize(start + bytes.size());
        char16_t* at = out.data() + start;
        const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
        // Bytes below 0x80 are the same in every such code page: eight of them at a time
        // widen without the table.
        constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
        std::size_t i = 0;
        for (; i + 8 <= bytes.size(); i += 8) {
            std::uint64_t eight;
            std::memcpy(&eight, in + i, sizeof eight);
            if (eight & kHighBits) {
                for (std::size_t k = 0; k < 8; ++k) at[i + k] = table_[in[i + k]];
            } else {
                for (std::size_t k = 0; k < 8; ++k) at[i + k] = in[i + k];
            }
        }
        for (; i < bytes.size(); ++i) at[i] = table_[in[i]];
        return;
    }
    // Multi-byte code pages: convert runs; a byte sequence the code page does not define
    // stands for its first byte, and the conversion resumes after it.
    std::size_t at = 0;
    std::u16string chunk;
    while (at < bytes.size()) {
        chunk.resize((bytes.size() - at) * 2 + 2);
        UErrorCode status = U_ZERO_ERROR;
        ucnv_reset(converter_);
        const char* source = bytes.data() + at;
        const char* sourceLimit = bytes.data() + bytes.size();
        UChar* target = reinterpret_cast<UChar*>(chunk.data());
        UChar* const targetStart = target;
        ucnv_toUnicode(converter_, &target, target + chunk.size(), &source, sourceLimit, nullptr,
                       true, &status);
        out.append(chunk.data(), static_cast<std::size_t>(target - targetStart));
        const std::size_t consumed = static_cast<std::size_t>(source - (bytes.data() + at));
        if (U_SUCCESS(status)) break;
        // source stops after the offending bytes; take the first byte of them as itself.
        char errorBytes[32];
        int8_t errorLength = sizeof errorBytes;
        UErrorCode ignored = U_ZERO_ERROR;
        ucnv_getInvalidChars(converter_, errorBytes, &errorLength, &ignored);
        const std::size_t badStart = consumed - static_cast<std::size_t>(errorLength > 0 ? errorLength : 0);
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[at + badStart])));
        at += badStart + 1;
    }
}

void CodePageText::appendCodePoints(std::string_view bytes, std::u32string& out) const {
    if (!utf8_ && (singleByte_ || !converter_)) {
        for (const char b : bytes) out.push_back(table_[static_cast<unsigned char>(b)]);
        return;
    }
    std::u16string units;
    appendUtf16(bytes, units);
    appendUtf16Unit(out, units.data(), units.size());
}

void CodePageText::fillEncodeTable() const {
    encodeTable_ = std::make_unique<std::uint16_t[]>(0x10000);
    for (std::size_t c = 0; c < 0x10000; ++c) encodeTable_[c] = kNoByte;
    // Defined bytes first, so that a character one of them gives is never taken by an
    // undefined byte that stands for the character of its number.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t b = 0; b < 256; ++b) {
            if (defined_[b] != (pass == 0)) continue;
            std::uint16_t& slot = encodeTable_[table_[b]];
            if (slot == kNoByte) slot = static_cast<std::uint16_t>(b);
        }
    }
}

void CodePageText::appendEncoded(std::string_view utf8, std::string& out) const {
    if (utf8_ || isAsciiText(utf8)) {
        out.append(utf8);
        return;
    }
    if (!singleByte_ && converter_) {
        out += utf8ToCodePage(utf8, codePage_, [](std::string& text, char32_t) { text.push_back('?'); });
        return;
    }
    if (!encodeTable_) fillEncodeTable();
    // Written in place: each character becomes one byte, never more than it took in UTF-8.
    const std::size_t start = out.size();
    out.resize(start + utf8.size());
    char* at = out.data() + start;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            *at++ = static_cast<char>(lead);
            ++i;
            continue;
        }
        char32_t codePoint = lead;  // a malformed byte stands for the character of its number
        const std::size_t length = std::max<std::size_t>(wellFormedUtf8Sequence(utf8, i, codePoint), 1);
        if (length == 1) codePoint = lead;
        const std::uint16_t byte = codePoint < 0x10000 ? encodeTable_[codePoint] : kNoByte;
        *at++ = byte != kNoByte ? static_cast<char>(byte) : '?';
        i += length;
    }
    out.resize(static_cast<std::size_t>(at - out.data()));
}

void CodePageText::prepareEncoding() const {
    if (!utf8_ && (singleByte_ || !converter_) && !encodeTable_) fillEncodeTable();
}

std::size_t CodePageText::encodedLength(std::string_view utf8) const {
    if (utf8_ || isAsciiText(utf8)) return utf8.size();
    // Every character, held or not, is one byte of a single-byte page.
    if (singleByte_ || !converter_) return utf8CharacterCount(utf8);
    std::string encoded;
    appendEncoded(utf8, encoded);
    return encoded.size();
}

const CodePageText& sharedCodePageText(int codePage) {
    static std::mutex guard;
    static std::map<int, std::unique_ptr<CodePageText>> pages;
    const std::lock_guard<std::mutex> lock(guard);
    std::unique_ptr<CodePageText>& page = pages[codePage];
    if (!page) {
        page = std::make_unique<CodePageText>(codePage);
        page->prepareEncoding();
    }
    return *page;
}

bool isAsciiText(std::string_view text) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, text.data() + i, sizeof eight);
        if (eight & kHighBits) return false;
    }
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    return true;
}

bool isAsciiTextWithoutNul(std::string_view text) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    constexpr std::uint64_t kLowBits = 0x0101010101010101ull;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, text.data() + i, sizeof eight);
        // A byte above 127 has its high bit; a zero byte gets it from the subtraction (which
        // marks other bytes too only where a byte above 127 stands already).
        if ((eight | ((eight - kLowBits) & ~eight)) & kHighBits) return false;
    }
    for (; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == 0 || byte >= 0x80) return false;
    }
    return true;
}

namespace {

// The text's NUL and ASCII checks of one word of its bytes, the first lowest; bytes beyond
// the text are zero. In a word's NUL mask the lowest bit set marks its first NUL exactly
// (only bytes above a NUL can be marked falsely), so only the bytes below it are checked
// for ASCII. True when the word holds a NUL, at byte nul.
bool wordHoldsNul(std::uint64_t eight, std::uint64_t& high, std::size_t& nul) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    constexpr std::uint64_t kLowBits = 0x0101010101010101ull;
    const std::uint64_t nuls = (eight - kLowBits) & ~eight & kHighBits;
    if (nuls == 0) {
        high |= eight & kHighBits;
        return false;
    }
    nul = static_cast<std::size_t>(std::countr_zero(nuls)) / 8;
    high |= eight & kHighBits & ((std::uint64_t{1} << (8 * nul)) - 1);
    return true;
}

}  // namespace

std::string_view textBeforeNul(std::string_view text, bool& ascii) {
    const std::size_t size = text.size();
    if (std::endian::native != std::endian::little || size < 8) {
        const std::string_view before = text.substr(0, text.find('\0'));
        ascii = isAsciiText(before);
        return before;
    }
    // Eight bytes at a time; the last piece is the text's last eight bytes moved down past
    // those already looked at, so that zeros come in beyond the end.
    std::uint64_t high = 0;
    std::size_t nul = 0;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, text.data() + i, sizeof eight);
        if (wordHoldsNul(eight, high, nul)) {
            ascii = high == 0;
            return text.substr(0, i + nul);
        }
    }
    if (i < size) {
        std::uint64_t last;
        std::memcpy(&last, text.data() + size - 8, sizeof last);
        if (wordHoldsNul(last >> (8 * (8 - (size - i))), high, nul) && i + nul < size) {
            ascii = high == 0;
            return text.substr(0, i + nul);
        }
    }
    ascii = high == 0;
    return text;
}

// Every byte but the continuation bytes (10xxxxxx) starts a character; they are counted eight
// at a time in one pass, with no test for ASCII first: a 1 in each byte of a sum for each
// continuation byte, the sum's bytes added up before any could reach 256.
std::size_t utf8CharacterCount(std::string_view text) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    constexpr std::uint64_t kEachByte = 0x0101010101010101ull;
    constexpr std::size_t kRoundsPerSum = 31;  // 8 bytes of at most 31 each stay below 256
    const char* p = text.data();
    std::size_t size = text.size();
    std::size_t continuations = 0;
    while (size >= 8) {
        std::uint64_t sum = 0;
        for (std::size_t round = 0; round < kRoundsPerSum && size >= 8; ++round, p += 8, size -= 8) {
            std::uint64_t eight;
            std::memcpy(&eight, p, sizeof eight);
            // Bit 7 set and bit 6 clear, seen at bit 7 of each byte.
            sum += (eight & ~(eight << 1) & kHighBits) >> 7;
        }
        continuations += static_cast<std::size_t>((sum * kEachByte) >> 56);
    }
    for (; size > 0; ++p, --size) continuations += (static_cast<unsigned char>(*p) & 0xC0) == 0x80;
    return text.size() - continuations;
}

bool isWellFormedUtf8(std::string_view text) {
    if (isAsciiText(text)) return true;
    char32_t codePoint;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = wellFormedUtf8Sequence(text, i, codePoint);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 6 ? 1 : (b0 >> 4) == 14 ? 2 : (b0 >> 3) == 30 ? 3 : -1;
        char32_t c = extra == 0 ? b0 : extra == 1 ? (b0 & 0x1F) : extra == 2 ? (b0 & 0x0F) : (b0 & 0x07);
        bool valid = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80) valid = false;
            c = (c << 6) | (b & 0x3F);
        }
        if (!valid || c > 0x10FFFF) {
            out.push_back(b0);
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        appendUtf8CodePoint(out, c);
    }
    return out;
}

void appendUtf8CodePoint(std::string& out, char32_t c) {
    {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

std::string utf8ToCodePage(std::string_view utf8, int codePage, UnmappableCharacter unmappable) {
    const std::u16string units = utf8ToUtf16(utf8);
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(icuName(codePage).c_str(), &status);
    if (U_SUCCESS(status)) ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    std::string out;
    for (std::size_t i = 0; i < units.size();) {
        const std::size_t count = U16_IS_LEAD(units[i]) && i + 1 < units.size() && U16_IS_TRAIL(units[i + 1]) ? 2 : 1;
        const char32_t c = count == 2 ? static_cast<char32_t>(U16_GET_SUPPLEMENTARY(units[i], units[i + 1])) : units[i];
        bool mapped = false;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            mapped = true;
        } else if (converter && U_SUCCESS(status)) {
            char bytes[8];
            UErrorCode charStatus = U_ZERO_ERROR;
            ucnv_reset(converter);
            const int32_t length = ucnv_fromUChars(converter, bytes, sizeof bytes,
                                                   reinterpret_cast<const UChar*>(units.data() + i),
                                                   static_cast<int32_t>(count), &charStatus);
            if (U_SUCCESS(charStatus) && length > 0) {
                out.append(bytes, static_cast<std::size_t>(length));
                mapped = true;
            }
        }
        if (!mapped) unmappable(out, c);
        i += count;
    }
    if (converter) ucnv_close(converter);
    return out;
}

}  // namespace korvane
