#include "encoding/single_byte_table.h"

#include <unicode/ucnv.h>

#include <mutex>

#include "common/exception.h"
#include "encoding/encoding_messages.h"
#include "encoding/own_code_pages.h"

namespace korvane {
namespace {

using K = TCodecKind;

struct IcuConverter {
    UConverter* converter = nullptr;
    ~IcuConverter() {
        if (converter) ucnv_close(converter);
    }
};

void openStrict(IcuConverter& icu, std::string_view name) {
    UErrorCode status = U_ZERO_ERROR;
    icu.converter = ucnv_open(std::string(name).c_str(), &status);
    if (U_FAILURE(status) || !icu.converter) {
        throw Exception(format(encoding_messages::kConverterUnavailable, std::string(name).c_str(),
                               u_errorName(status)));
    }
    status = U_ZERO_ERROR;
    ucnv_setToUCallBack(icu.converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(icu.converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
}

// The PC code pages of the library move three control codes around (1A, 1C, 7F); the
// published tables keep them in place, and so do we.
bool isRotatedControl(std::uint8_t byte, char16_t character) {
    const auto isOneOf = [](unsigned v) { return v == 0x1A || v == 0x1C || v == 0x7F; };
    return isOneOf(byte) && isOneOf(character) && character != byte;
}

std::unique_ptr<SingleByteTable> tableFromIcu(std::string_view name) {
    IcuConverter icu;
    openStrict(icu, name);
    std::array<char16_t, 256> decode{};
    std::bitset<256> defined;
    for (unsigned b = 0; b < 256; ++b) {
        const char in = static_cast<char>(b);
        UChar out[4];
        UErrorCode status = U_ZERO_ERROR;
        ucnv_resetToUnicode(icu.converter);
        const int32_t length = ucnv_toUChars(icu.converter, out, 4, &in, 1, &status);
        if (U_FAILURE(status) || length != 1) continue;
        decode[b] = isRotatedControl(static_cast<std::uint8_t>(b), out[0]) ? static_cast<char16_t>(b) : out[0];
        defined[b] = true;
    }
    const auto icuByte = [&icu](char16_t character) {
        char out[4];
        UErrorCode status = U_ZERO_ERROR;
        const UChar in = character;
        ucnv_resetFromUnicode(icu.converter);
        const int32_t length = ucnv_fromUChars(icu.converter, out, 4, &in, 1, &status);
        return U_SUCCESS(status) && length == 1 ? static_cast<int>(static_cast<unsigned char>(out[0])) : -1;
    };
    return std::make_unique<SingleByteTable>(decode, defined, icuByte);
}

std::unique_ptr<SingleByteTable> tableFromOwn(int codePage) {
    const CodePageTable* own = ownCodePageTable(codePage);
    std::bitset<256> defined;
    defined.set();
    return std::make_unique<SingleByteTable>(*own, defined, [](char16_t) { return -1; });
}

std::unique_ptr<SingleByteTable> buildTable(TCodecKind kind) {
    if (const int codePage = ownTableCodePage(kind)) return tableFromOwn(codePage);
    return tableFromIcu(icuConverterName(kind));
}

}  // namespace

std::string_view icuConverterName(TCodecKind kind) {
    switch (kind) {
        case K::TISO8859_1Codec: return "ISO-8859-1";
        case K::TISO8859_15Codec: return "ISO-8859-15";
        case K::TIBM850Codec: return "ibm-850";
        case K::TMacRomanCodec: return "macintosh";
        case K::TWindows1252Codec: return "windows-1252";
        case K::TISO8859_14Codec: return "iso-8859_14-1998";
        case K::TISO8859_7Codec: return "ISO-8859-7";
        case K::TMacGreekCodec: return "x-mac-greek";
        case K::TWindows1253Codec: return "windows-1253";
        case K::TISO8859_10Codec: return "iso-8859_10-1998";
        case K::TISO8859_3Codec: return "ISO-8859-3";
        case K::TISO8859_4Codec: return "ISO-8859-4";
        case K::TISO8859_13Codec: return "ISO-8859-13";
        case K::TWindows1257Codec: return "windows-1257";
        case K::TIBM852Codec: return "ibm-852";
        case K::TISO8859_2Codec: return "ISO-8859-2";
        case K::TWindows1250Codec: return "windows-1250";
        case K::TIBM855Codec: return "ibm-855";
        case K::TISO8859_5Codec: return "ISO-8859-5";
        case K::TMacCyrillicCodec: return "x-mac-cyrillic";
        case K::TWindows1251Codec: return "windows-1251";
        case K::TIBM866Codec: return "ibm-866";
        case K::TWindows874Codec: return "windows-874";
        case K::TIBM857Codec: return "ibm-857";
        case K::TISO8859_9Codec: return "ISO-8859-9";
        case K::TMacTurkishCodec: return "x-mac-turkish";
        case K::TWindows1254Codec: return "windows-1254";
        case K::TISO8859_6Codec: return "ISO-8859-6";
        case K::TWindows1256Codec: return "windows-1256";
        case K::TIBM864Codec: return "ibm-864";
        case K::TWindows1255Codec: return "windows-1255";
        case K::TISO8859_8Codec: return "ISO-8859-8";
        case K::TIBM862Codec: return "ibm-862";
        default: return "";
    }
}

int ownTableCodePage(TCodecKind kind) {
    switch (kind) {
        case K::TIBM895Codec: return kKamenickyCodePage;
        case K::TMacIcelandicCodec: return kMacIcelandicCodePage;
        default: return 0;
    }
}

const SingleByteTable& singleByteTable(TCodecKind kind) {
    static std::once_flag built[kCodecKindCount + 1];
    static std::unique_ptr<SingleByteTable> tables[kCodecKindCount + 1];
    const auto index = static_cast<std::size_t>(kind);
    if (!isSingleByteKind(kind) || index > static_cast<std::size_t>(kCodecKindCount)) {
        throw Exception(format(encoding_messages::kUnknownCodecKind, static_cast<int>(kind)));
    }
    std::call_once(built[index], [&] { tables[index] = buildTable(kind); });
    return *tables[index];
}

}  // namespace korvane
