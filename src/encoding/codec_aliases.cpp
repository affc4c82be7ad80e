#include "encoding/codec_aliases.h"

#include "common/ascii.h"
#include "common/host_codepage.h"

namespace korvane {
namespace {

using K = CodecKind;

constexpr CodecAlias kAliases[] = {
    {"West European", "Western", "ISO-8859-1", K::Iso8859_1},
    {"West European", "Western", "ISO-8859-15", K::Iso8859_15},
    {"West European", "Western", "IBM-850", K::Ibm850},
    {"West European", "Western", "MacRoman", K::MacRoman},
    {"West European", "Western", "Windows-1252", K::Windows1252},
    {"West European", "Celtic", "ISO-8859-14", K::Iso8859_14},
    {"West European", "Greek", "ISO-8859-7", K::Iso8859_7},
    {"West European", "Greek", "MacGreek", K::MacGreek},
    {"West European", "Greek", "Windows-1253", K::Windows1253},
    {"West European", "Icelandic", "MacIcelandic", K::MacIcelandic},
    {"West European", "Nordic", "ISO-8859-10", K::Iso8859_10},
    {"West European", "South European", "ISO-8859-3", K::Iso8859_3},
    {"East European", "Baltic", "ISO-8859-4", K::Iso8859_4},
    {"East European", "Baltic", "ISO-8859-13", K::Iso8859_13},
    {"East European", "Baltic", "Windows-1257", K::Windows1257},
    {"East European", "Central European", "IBM-852", K::Ibm852},
    {"East European", "Central European", "ISO-8859-2", K::Iso8859_2},
    {"East European", "Central European/Czech", "CP-985/Kamenicky", K::Ibm895},
    {"East European", "Central European", "Windows-1250", K::Windows1250},
    {"East European", "Cyrillic", "IBM-855", K::Ibm855},
    {"East European", "Cyrillic", "ISO-8859-5", K::Iso8859_5},
    {"East European", "Cyrillic", "MacCyrillic", K::MacCyrillic},
    {"East European", "Cyrillic", "Windows-1251", K::Windows1251},
    {"East European", "Cyrillic/Russian", "CP-866", K::Ibm866},
    {"SE & Asian", "Thai", "Windows-874", K::Windows874},
    {"SE & Asian", "Turkish", "IBM-857", K::Ibm857},
    {"SE & Asian", "Turkish", "ISO-8859-9", K::Iso8859_9},
    {"SE & Asian", "Turkish", "MacTurkish", K::MacTurkish},
    {"SE & Asian", "Turkish", "Windows-1254", K::Windows1254},
    {"Middle Eastern", "Arabic", "ISO-8859-6", K::Iso8859_6},
    {"Middle Eastern", "Arabic", "Windows-1256", K::Windows1256},
    {"Middle Eastern", "Arabic", "IBM-864", K::Ibm864},
    {"Middle Eastern", "Hebrew", "Windows-1255", K::Windows1255},
    {"Middle Eastern", "Hebrew Visual", "ISO-8859-8", K::Iso8859_8},
    {"Middle Eastern", "Hebrew", "IBM-862", K::Ibm862},
    {"Unicode", "Unicode", "UTF-8", K::Utf8},
    {"Unicode", "Unicode", "UTF-16 Little Endian", K::Utf16Le},
    {"Unicode", "Unicode", "UTF-16 Big Endian", K::Utf16Be},
};
static_assert(std::size(kAliases) == kCodecKindCount);

}  // namespace

std::span<const CodecAlias> codecAliases() { return kAliases; }

std::string codecCaption(const CodecAlias& alias) {
    std::string caption(alias.group);
    caption += " (";
    caption += alias.name;
    caption += ')';
    return caption;
}

const CodecAlias* findCodecAliasByName(std::string_view name) {
    for (const CodecAlias& alias : kAliases) {
        if (equalsIgnoringAsciiCase(alias.name, name)) return &alias;
    }
    return nullptr;
}

const CodecAlias* findCodecAliasByKind(CodecKind kind) {
    for (const CodecAlias& alias : kAliases) {
        if (alias.kind == kind) return &alias;
    }
    return nullptr;
}

CodecKind systemDefaultCodecKind(int ansiCodePage) {
    switch (ansiCodePage) {
        case 874: return K::Windows874;
        case 1250: return K::Windows1250;
        case 1251: return K::Windows1251;
        case 1252: return K::Windows1252;
        case 1253: return K::Windows1253;
        case 1254: return K::Windows1254;
        case 1255: return K::Windows1255;
        case 1256: return K::Windows1256;
        case 1257: return K::Windows1257;
        case 65001: return K::Utf8;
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

CodecKind systemDefaultCodecKind() { return systemDefaultCodecKind(hostAnsiCodePage()); }
CodecKind localeDefaultCodecKind() { return systemDefaultCodecKind(localeAnsiCodePage()); }
std::string_view systemDefaultCodecName() { return systemDefaultCodecName(hostAnsiCodePage()); }

}  // namespace korvane
