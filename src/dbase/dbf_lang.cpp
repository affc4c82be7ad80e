/*
 * Maps language driver bytes and names to code pages, finds out which code pages can be converted
 * here, and converts field text between two of them. A DbfTextConverter settles its mode once, in
 * the constructor: single-byte sources are run through ICU or a PC table up front and become a
 * 256-entry byte table, while multi-byte sources go through ICU for each text. In that ICU mode a
 * conversion changes the converters' state and a shared UTF-16 buffer, so two threads must not use
 * one object at the same time.
 */
#include "dbase/dbf_lang.h"

#include <cstring>

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unistd.h>

#include <climits>
#include <initializer_list>

#include "common/host_codepage.h"
#include "encoding/code_page_text.h"
#include "encoding/pc_code_pages.h"

namespace korvane {

namespace {

struct LanguageDriverGroup {
    int codePage;
    std::initializer_list<std::uint8_t> ids;
};

// Language driver bytes of the header, grouped by the code page they name.
const LanguageDriverGroup kLanguageDrivers[] = {
    {437, {0x01, 0x09, 0x0B, 0x0D, 0x0F, 0x11, 0x15, 0x18, 0x19, 0x1B, 0x5E, 0x5F, 0x86}},
    {620, {0x69}},
    {737, {0x6A}},
    {850, {0x02, 0x0A, 0x0C, 0x0E, 0x10, 0x12, 0x14, 0x16, 0x1A, 0x1D, 0x25, 0x37, 0x60, 0x9C}},
    {852, {0x1F, 0x22, 0x23, 0x64, 0x87}},
    {857, {0x6B, 0x88}},
    {860, {0x24}},
    {861, {0x67}},
    {862, {0x85}},
    {863, {0x1C}},
    {865, {0x08, 0x17, 0x66}},
    {866, {0x26, 0x65}},
    {867, {0x20}},
    {868, {0x8E}},
    {874, {0x50, 0x7C}},
    {895, {0x68}},
    {932, {0x13, 0x56, 0x7B}},
    {936, {0x4D, 0x7A}},
    {949, {0x4E, 0x79}},
    {950, {0x4F, 0x78}},
    {1250, {0x9B, 0xC8}},
    {1251, {0xC9}},
    {1252, {0x03, 0x57, 0x58, 0x59, 0x61, 0x62}},
    {1253, {0xCB}},
    {1254, {0xCA}},
    {1255, {0x7D}},
    {1256, {0x7E}},
    {10000, {0x04}},
    {10006, {0x98}},
    {10007, {0x96}},
    {10029, {0x97}},
};

// Code pages a host may use as its ANSI or OEM code page, besides those of the drivers.
const int kHostCodePages[] = {437, 720, 737, 775, 850, 852, 855, 857, 862, 866, 869, 874,
                              932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256,
                              1257, 1258, 65001};

// Bytes that no group lists stay 0, which callers read as "no code page": 0x57 gives 1252, 0x00
// gives 0. Were a byte listed twice, the later group would win.
std::array<int, 256> buildLanguageTable() {
    std::array<int, 256> table{};
    for (const auto& group : kLanguageDrivers) {
        for (std::uint8_t id : group.ids) table[id] = group.codePage;
    }
    return table;
}

// The decimal number in text, or 0 when text is not one (digits with an optional sign).
int decimalOrZero(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // A sign with nothing after it counts as no number, like empty text.
    if (i == text.size()) return 0;
    // There is no overflow check: the callers pass at most three characters. "437" gives 437,
    // "43A" gives 0.
    long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        value = value * 10 + (text[i] - '0');
    }
    return static_cast<int>(negative ? -value : value);
}

// substr throws when start lies past the end, so short names are answered with an empty view
// instead, which then matches no keyword and reads as 0.
std::string_view part(std::string_view text, std::size_t start, std::size_t length) {
    if (start >= text.size()) return {};
    return text.substr(start, length);
}

::UConverter* openConverter(int codePage) {
    const std::string name = icuConverterName(codePage);
    // Null means that ICU has no converter for the page. A converter that is returned belongs to
    // the caller, who has to close it.
    if (name.empty()) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    ::UConverter* converter = ucnv_open(name.c_str(), &status);
    if (U_FAILURE(status)) return nullptr;
    return converter;
}

}  // namespace

int codePageOfLanguageId(int languageId) {
    // Built on the first call and only read afterwards; the language makes that initialization
    // happen once even with several threads.
    static const std::array<int, 256> table = buildLanguageTable();
    if (languageId < 0 || languageId > 255) return 0;
    return table[static_cast<std::size_t>(languageId)];
}

int codePageOfLanguageName(std::string_view name) {
    if (name.substr(0, 2) == "DB") {
        if (part(name, 2, 3) == "WIN") return 1252;
        if (part(name, 2, 6) == "HEBREW") return 1255;
        // Three digits are read first and a fourth is added when the next character is one:
        // "DB437US0" gives 437, "DB1252" gives 125 and then 125 * 10 + 2 = 1252. The size test
        // keeps name[5] inside the text.
        int codePage = decimalOrZero(part(name, 2, 3));
        if (name.size() > 5 && name[5] >= '0' && name[5] <= '9') codePage = codePage * 10 + (name[5] - '0');
        return codePage;
    }
    // The two characters after "FOX" are skipped and the next three read, so "FOXDE437" gives 437.
    if (name.substr(0, 3) == "FOX") {
        if (part(name, 5, 3) == "WIN") return 1252;
        return decimalOrZero(part(name, 5, 3));
    }
    return 0;
}

std::string icuConverterName(int codePage) {
    switch (codePage) {
        case 10000: return "macintosh";
        case 10006: return "x-mac-greek";
        case 10007: return "x-mac-cyrillic";
        case 10029: return "x-mac-centraleurroman";
        default: break;
    }
    if (codePage <= 0) return {};
    const std::string number = std::to_string(codePage);
    // Tried in this order: 437 gives "ibm-437" and then "cp437", 1252 gives "windows-1252" and
    // then "cp1252". 874 takes the Windows name although it is below 1000.
    const std::string candidates[] = {
        codePage < 1000 && codePage != 874 ? "ibm-" + number : "windows-" + number,
        "cp" + number,
    };
    // A name counts only if ICU can open it, so each call really opens a converter. U_SUCCESS also
    // accepts warnings. The Macintosh names above are returned without this test.
    for (const std::string& name : candidates) {
        UErrorCode status = U_ZERO_ERROR;
        ::UConverter* converter = ucnv_open(name.c_str(), &status);
        if (converter != nullptr) ucnv_close(converter);
        if (U_SUCCESS(status)) return name;
    }
    return {};
}

const DbfSettings& DbfSettings::instance() {
    // The probing runs once, on first use, and opens many converters, so the first call is much
    // slower than the later ones.
    static const DbfSettings globals = [] {
        DbfSettings g;
        auto probe = [&g](int codePage) {
            // The two lists overlap (437 and 850 are in both), so pages already known to convert
            // are not probed again.
            if (g.canConvert(codePage)) return;
            if (pcCodePageTable(codePage) != nullptr) {
                g.supportedCodePages.insert(codePage);
            } else if (::UConverter* converter = openConverter(codePage)) {
                ucnv_close(converter);
                g.supportedCodePages.insert(codePage);
            }
        };
        for (const auto& group : kLanguageDrivers) probe(group.codePage);
        for (int codePage : kHostCodePages) probe(codePage);
        char host[256] = {};
        // One byte less than the buffer is offered, so the last zero stays as terminator even if a
        // long name is cut short. On failure computerName is left as it was.
        if (::gethostname(host, sizeof host - 1) == 0) g.computerName = host;
        return g;
    }();
    return globals;
}

// --- upper case -------------------------------------------------------------------------

AnsiUpperCase::AnsiUpperCase(int codePage) {
    // The ASCII letters are filled in before ICU is asked, so the table is complete even when the
    // code page has no converter.
    for (int b = 0; b < 256; ++b) {
        table_[static_cast<std::size_t>(b)] =
            static_cast<std::uint8_t>(b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b);
    }
    ::UConverter* converter = openConverter(codePage);
    if (converter == nullptr) return;
    // Only in a single-byte page does a byte from 0x80 up stand for a character of its own; in
    // other pages these bytes map to themselves.
    if (ucnv_getMaxCharSize(converter) == 1) {
        for (int b = 0x80; b < 256; ++b) {
            const char in = static_cast<char>(b);
            UChar unit = 0;
            UErrorCode status = U_ZERO_ERROR;
            // A byte that does not decode to exactly one UTF-16 unit keeps its own value.
            if (ucnv_toUChars(converter, &unit, 1, &in, 1, &status) != 1 || U_FAILURE(status)) continue;
            const UChar upper = static_cast<UChar>(u_toupper(unit));
            if (upper == unit) continue;
            char out[4] = {};
            status = U_ZERO_ERROR;
            // Without the stop callback ICU would write a substitute for a capital the page lacks,
            // and that single byte would pass the test below. In 1252, 0xE9 (é) becomes 0xC9 (É),
            // while 0xB5 (the micro sign), whose capital is a Greek letter, stays 0xB5.
            ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
            const int32_t written = ucnv_fromUChars(converter, out, sizeof out, &upper, 1, &status);
            if (U_SUCCESS(status) && written == 1) table_[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(out[0]);
        }
    }
    ucnv_close(converter);
}

std::string AnsiUpperCase::operator()(std::string_view text) const {
    std::string result(text);
    // The cast to unsigned keeps bytes from 0x80 up from becoming negative indexes where char is
    // signed.
    for (char& c : result) c = static_cast<char>(table_[static_cast<std::uint8_t>(c)]);
    return result;
}

// --- text conversion ----------------------------------------------------------------------

DbfTextConverter::DbfTextConverter(int fromCodePage, int toCodePage) : from_(fromCodePage), to_(toCodePage) {
    // With equal code pages no converter is opened and mode_ keeps its initial value.
    if (from_ == to_) return;
    // PC code pages are read by their published tables, which the library's own differ from.
    const SingleByteTable* pcTable = pcCodePageTable(from_);
    // With a PC table fromConverter_ stays null, so that case has to end in ByteTable mode and
    // never reach appendIcu.
    if (pcTable == nullptr) fromConverter_ = openConverter(from_);
    toConverter_ = openConverter(to_);
    // If either side is missing, the one that did open is closed again and mode_ keeps its initial
    // value.
    if ((pcTable == nullptr && fromConverter_ == nullptr) || toConverter_ == nullptr) {
        resetIcu();
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    // Characters the target lacks become "?", and fallback mappings are allowed. Both settings
    // must come before the byte table is built, as its entries are made through toConverter_.
    ucnv_setSubstChars(toConverter_, "?", 1, &status);
    ucnv_setFallback(toConverter_, true);
    if (pcTable != nullptr) {
        buildByteTable(*pcTable);
        mode_ = Mode::ByteTable;
    } else if (ucnv_getMaxCharSize(fromConverter_) == 1) {
        buildByteTable();
        mode_ = Mode::ByteTable;
    } else {
        mode_ = Mode::Icu;
    }
    // True only if each of the 128 ASCII bytes converts to itself; convert and convertPieces may
    // then copy ASCII text without looking up its bytes.
    asciiKept_ = mode_ == Mode::ByteTable;
    for (int b = 0; b < 0x80 && asciiKept_; ++b)
        asciiKept_ = byteTable_[static_cast<std::size_t>(b)] == std::string(1, static_cast<char>(b));
    if (mode_ == Mode::ByteTable) packByteTable();
    // Starts true only for a byte table into UTF-8, and the loop stops at the first entry that is
    // malformed or holds more than one character. Characters count here, not bytes: 0xE9 of 1252
    // becomes the two bytes C3 A9 but still one character.
    oneCharacterPerByte_ = mode_ == Mode::ByteTable && to_ == kUtf8CodePage;
    for (std::size_t b = 0; b < byteTable_.size() && oneCharacterPerByte_; ++b) {
        const std::string& entry = byteTable_[b];
        oneCharacterPerByte_ = isWellFormedUtf8(entry) && utf8CharacterCount(entry) <= 1;
    }
}

namespace {
// Texts up to this many bytes (most field values) are converted through the packed table.
constexpr std::size_t kPackedTextLength = 256;
// Four bytes are the longest UTF-8 character and also what the 32-bit half of a packed entry can
// hold.
constexpr std::size_t kPackedEntryBytes = 4;
}  // namespace

void DbfTextConverter::packByteTable() {
    std::vector<std::uint64_t> packed(256);
    for (std::size_t b = 0; b < 256; ++b) {
        const std::string& entry = byteTable_[b];
        // One entry that is too long gives up packing altogether: packedTable_ stays empty, and
        // convert takes that as the sign to use byteTable_.
        if (entry.size() > kPackedEntryBytes) return;
        std::uint32_t bytes = 0;
        std::memcpy(&bytes, entry.data(), entry.size());
        // The low half holds the bytes, the high half their count: C3 A9 is stored with count 2.
        // The bytes go in and come out by memcpy, so the machine's byte order does not matter.
        packed[b] = bytes | (std::uint64_t{entry.size()} << 32);
    }
    packedTable_ = std::move(packed);
}

// The caller must have checked that packedTable_ is filled and that source has at most
// kPackedTextLength bytes; neither is tested here.
void DbfTextConverter::convertPacked(std::string_view source, std::string& dest) const {
    // Every entry is stored whole; the next one starts where its bytes end.
    char buffer[kPackedTextLength * kPackedEntryBytes];
    // Each byte of source stores 4 bytes but moves out by 4 at most, so even the 256th store ends
    // within the 1024 bytes of the buffer.
    char* out = buffer;
    for (const unsigned char c : source) {
        const std::uint64_t entry = packedTable_[c];
        const auto bytes = static_cast<std::uint32_t>(entry);
        std::memcpy(out, &bytes, sizeof bytes);
        out += entry >> 32;
    }
    dest.assign(buffer, static_cast<std::size_t>(out - buffer));
}

DbfTextConverter::~DbfTextConverter() { resetIcu(); }

// The pointers are cleared after closing, so the destructor may run this again after the
// constructor has already done so.
void DbfTextConverter::resetIcu() {
    if (fromConverter_ != nullptr) ucnv_close(fromConverter_);
    if (toConverter_ != nullptr) ucnv_close(toConverter_);
    fromConverter_ = nullptr;
    toConverter_ = nullptr;
}

void DbfTextConverter::buildByteTable() {
    for (int b = 0; b < 256; ++b) {
        const char in = static_cast<char>(b);
        std::string& out = byteTable_[static_cast<std::size_t>(b)];
        // Both converters are reset for each byte and the input is flushed, so an entry depends on
        // its own byte alone and not on state left by the one before.
        ucnv_resetToUnicode(fromConverter_);
        ucnv_resetFromUnicode(toConverter_);
        appendIcu(std::string_view(&in, 1), true, out);
    }
}

void DbfTextConverter::buildByteTable(const SingleByteTable& from) {
    constexpr char16_t kReplacementCharacter = 0xFFFD;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        // Bytes the PC table does not define become U+FFFD, which is EF BF BD when the target is
        // UTF-8.
        const UChar character = from.decodes(byte) ? from.toUnicode(byte) : kReplacementCharacter;
        std::string& out = byteTable_[static_cast<std::size_t>(b)];
        ucnv_resetFromUnicode(toConverter_);
        appendEncoded(&character, &character + 1, true, out);
    }
}

// Appends to dest. With flush false, an incomplete character at the end of source stays inside
// fromConverter_ and is finished by the next call, so the converters must not be reset in between.
void DbfTextConverter::appendIcu(std::string_view source, bool flush, std::string& dest) {
    // Decode into UTF-16 ...
    unicode_.resize(source.size() * 2 + 4);
    const char* in = source.data();
    const char* inEnd = in + source.size();
    UChar* uStart = reinterpret_cast<UChar*>(unicode_.data());
    UChar* u = uStart;
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        UChar* uEnd = uStart + unicode_.size();
        ucnv_toUnicode(fromConverter_, &u, uEnd, &in, inEnd, nullptr, flush, &status);
        if (status != U_BUFFER_OVERFLOW_ERROR) break;
        // Growing the buffer may move it, so the write position is kept as an offset and the
        // pointers are formed anew. ICU has advanced in itself, and the next round goes on from
        // there.
        const std::size_t used = static_cast<std::size_t>(u - uStart);
        unicode_.resize(unicode_.size() * 2);
        uStart = reinterpret_cast<UChar*>(unicode_.data());
        u = uStart + used;
    }
    appendEncoded(uStart, u, flush, dest);
}

// Encodes UTF-16 into the target, growing the output as needed.
void DbfTextConverter::appendEncoded(const char16_t* uIn, const char16_t* uInEnd, bool flush, std::string& dest) {
    std::size_t written = dest.size();
    // The first size is a guess. Ten euro signs into an empty dest get 10 * 2 + 8 = 28 bytes but
    // need 30 in UTF-8: ICU reports an overflow, dest doubles to 56, the rest is written and the
    // text is cut to 30.
    dest.resize(written + static_cast<std::size_t>(uInEnd - uIn) * 2 + 8);
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        char* out = dest.data() + written;
        char* outEnd = dest.data() + dest.size();
        ucnv_fromUnicode(toConverter_, &out, outEnd, &uIn, uInEnd, nullptr, flush, &status);
        written = static_cast<std::size_t>(out - dest.data());
        // Any other status ends the loop as well, errors included; what was written up to then is
        // kept.
        if (status != U_BUFFER_OVERFLOW_ERROR) break;
        dest.resize(dest.size() * 2);
    }
    dest.resize(written);
}

void DbfTextConverter::convert(std::string_view source, std::string& dest) {
    // dest is emptied before source is read, so source must not be a view into dest. convertPieces
    // has the same rule.
    dest.clear();
    switch (mode_) {
        case Mode::PassThrough: dest.assign(source); break;
        case Mode::ByteTable:
            if (asciiKept_ && isAsciiText(source)) {
                dest.assign(source);
                break;
            }
            // Longer texts, and tables that could not be packed, are built entry by entry below.
            if (!packedTable_.empty() && source.size() <= kPackedTextLength) {
                convertPacked(source, dest);
                break;
            }
            dest.reserve(source.size());
            for (unsigned char c : source) dest += byteTable_[c];
            break;
        case Mode::Icu:
            // Clears whatever an earlier text left in the converters, so that each value is
            // converted on its own.
            ucnv_resetToUnicode(fromConverter_);
            ucnv_resetFromUnicode(toConverter_);
            appendIcu(source, true, dest);
            break;
    }
}

void DbfTextConverter::convertPieces(std::string_view source, std::string& dest, std::size_t pieceLength) {
    dest.clear();
    // ASCII keeps its bytes in both code pages, and so does what follows a NUL.
    if (mode_ == Mode::PassThrough || (mode_ == Mode::ByteTable && asciiKept_ && isAsciiText(source))) {
        dest.assign(source);
        return;
    }
    // A length of 0 means one piece. With an empty source the step stays 0, but the loop below is
    // then not entered.
    if (pieceLength == 0) pieceLength = source.size();
    dest.reserve(source.size());
    if (mode_ == Mode::Icu) {
        ucnv_resetToUnicode(fromConverter_);
        ucnv_resetFromUnicode(toConverter_);
    }
    // Ten bytes in pieces of 4 start at 0, 4 and 8; the last is known by 8 + 4 >= 10 and may be
    // shorter.
    for (std::size_t start = 0; start < source.size(); start += pieceLength) {
        const std::string_view piece = source.substr(start, pieceLength);
        // Without a NUL, find gives npos and the substr below takes the whole piece.
        const std::size_t nul = piece.find('\0');
        const std::string_view text = piece.substr(0, nul);
        const bool last = start + pieceLength >= source.size();
        if (mode_ == Mode::ByteTable) {
            for (unsigned char c : text) dest += byteTable_[c];
        } else {
            // A piece cut short by a NUL ends its text; otherwise a character split at the
            // piece's end is completed by the next piece.
            appendIcu(text, nul != std::string_view::npos || last, dest);
        }
        // The NUL and the rest of its piece are copied as stored, unconverted; conversion takes up
        // again at the start of the next piece.
        if (nul != std::string_view::npos) dest.append(piece.substr(nul));
    }
}

}  // namespace korvane
