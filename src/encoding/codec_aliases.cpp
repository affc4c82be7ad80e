#include "encoding/codec_aliases.h"

#include "common/ascii.h"
#include "common/host_codepage.h"

namespace korvane {
namespace {

using K = TCodecKind;

constexpr TCodecAlias kAliases[] = {
    {"West European", "Western", "ISO-8859-1", K::TISO8859_1Codec},
    {"West European", "Western", "ISO-8859-15", K::TISO8859_15Codec},
    {"West European", "Western", "IBM-850", K::TIBM850Codec},
    {"West European", "Western", "MacRoman", K::TMacRomanCodec},
    {"West European", "Western", "Windows-1252", K::TWindows1252Codec},
    {"West European", "Celtic", "ISO-8859-14", K::TISO8859_14Codec},
    {"West European", "Greek", "ISO-8859-7", K::TISO8859_7Codec},
    {"West European", "Greek", "MacGreek", K::TMacGreekCodec},
    {"West European", "Greek", "Windows-1253", K::TWindows1253Codec},
    {"West European", "Icelandic", "MacIcelandic", K::TMacIcelandicCodec},
    {"West European", "Nordic", "ISO-8859-10", K::TISO8859_10Codec},
    {"West European", "South European", "ISO-8859-3", K::TISO8859_3Codec},
    {"East European", "Baltic", "ISO-8859-4", K::TISO8859_4Codec},
    {"East European", "Baltic", "ISO-8859-13", K::TISO8859_13Codec},
    {"East European", "Baltic", "Windows-1257", K::TWindows1257Codec},
    {"East European", "Central European", "IBM-852", K::TIBM852Codec},
    {"East European", "Central European", "ISO-8859-2", K::TISO8859_2Codec},
    {"East European", "Central European/Czech", "CP-985/Kamenicky", K::TIBM895Codec},
    {"East European", "Central European", "Windows-1250", K::TWindows1250Codec},
    {"East European", "Cyrillic", "IBM-855", K::TIBM855Codec},
    {"East European", "Cyrillic", "ISO-8859-5", K::TISO8859_5Codec},
    {"East European", "Cyrillic", "MacCyrillic", K::TMacCyrillicCodec},
    {"East European", "Cyrillic", "Windows-1251", K::TWindows1251Codec},
    {"East European", "Cyrillic/Russian", "CP-866", K::TIBM866Codec},
    {"SE & Asian", "Thai", "Windows-874", K::TWindows874Codec},
    {"SE & Asian", "Turkish", "IBM-857", K::TIBM857Codec},
    {"SE & Asian", "Turkish", "ISO-8859-9", K::TISO8859_9Codec},
    {"SE & Asian", "Turkish", "MacTurkish", K::TMacTurkishCodec},
    {"SE & Asian", "Turkish", "Windows-1254", K::TWindows1254Codec},
    {"Middle Eastern", "Arabic", "ISO-8859-6", K::TISO8859_6Codec},
    {"Middle Eastern", "Arabic", "Windows-1256", K::TWindows1256Codec},
    {"Middle Eastern", "Arabic", "IBM-864", K::TIBM864Codec},
    {"Middle Eastern", "Hebrew", "Windows-1255", K::TWindows1255Codec},
    {"Middle Eastern", "Hebrew Visual", "ISO-8859-8", K::TISO8859_8Codec},
    {"Middle Eastern", "Hebrew", "IBM-862", K::TIBM862Codec},
    {"Unicode", "Unicode", "UTF-8", K::TUTF8Codec},
    {"Unicode", "Unicode", "UTF-16 Little Endian", K::TUTF16LECodec},
    {"Unicode", "Unicode", "UTF-16 Big Endian", K::TUTF16BECodec},
};
static_assert(std::size(kAliases) == kCodecKindCount);

}  // namespace

std::span<const TCodecAlias> codecAliases() { return kAliases; }

std::string codecCaption(const TCodecAlias& alias) {
    std::string caption(alias.group);
    caption += " (";
    caption += alias.name;
    caption += ')';
    return caption;
}

const TCodecAlias* findCodecAliasByName(std::string_view name) {
    for (const TCodecAlias& alias : kAliases) {
        if (equalsIgnoringAsciiCase(alias.name, name)) return &alias;
    }
    return nullptr;
}

const TCodecAlias* findCodecAliasByKind(TCodecKind kind) {
    for (const TCodecAlias& alias : kAliases) {
        if (alias.kind == kind) return &alias;
    }
    return nullptr;
}

TCodecKind systemDefaultCodecKind(int ansiCodePage) {
    switch (ansiCodePage) {
        case 874: return K::TWindows874Codec;
        case 1250: return K::TWindows1250Codec;
        case 1251: return K::TWindows1251Codec;
        case 1252: return K::TWindows1252Codec;
        case 1253: return K::TWindows1253Codec;
        case 1254: return K::TWindows1254Codec;
        case 1255: return K::TWindows1255Codec;
        case 1256: return K::TWindows1256Codec;
        case 1257: return K::TWindows1257Codec;
        default: return K::None;
    }
}

std::string_view systemDefaultCodecName(int ansiCodePage) {
    switch (ansiCodePage) {
        case 874: return "cp874";
        case 932: return "cp932";
        case 936: return "cp936";
        case 949: return "cp949";
        case 950: return "cp950";
        case 1200: return "ISO-10646-UCS-2";
        case 1250: return "windows-1250";
        case 1251: return "windows-1251";
        case 1252: return "windows-1252";
        case 1253: return "windows-1253";
        case 1254: return "windows-1254";
        case 1255: return "windows-1255";
        case 1256: return "windows-1256";
        case 1257: return "windows-1257";
        default: return "";
    }
}

TCodecKind systemDefaultCodecKind() { return systemDefaultCodecKind(hostAnsiCodePage()); }
std::string_view systemDefaultCodecName() { return systemDefaultCodecName(hostAnsiCodePage()); }

}  // namespace korvane
