/*
 * Chooses the host's ANSI and OEM code pages, first from overrides kept in two atomics and
 * otherwise from the locale name in the environment. Without an override the environment is read
 * again on each call, so nothing derived from it is cached. The host's ANSI page may be UTF-8,
 * while the locale's ANSI page passes over UTF-8 to the 8-bit page of the language.
 */
#include "common/host_codepage.h"

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace korvane {
namespace {

std::atomic<int> ansiOverride{0};
std::atomic<int> oemOverride{0};

const char* localeName() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to an empty text counts as unset, and the next one is tried.
        if (value && *value) return value;
    }
    return "C";
}

struct LanguageCodePages {
    const char* language;
    int ansi;
    int oem;
};

// The pairs Windows picks for a user's language.
constexpr LanguageCodePages kLanguages[] = {
    {"cs", 1250, 852}, {"pl", 1250, 852}, {"hu", 1250, 852}, {"ru", 1251, 866},
    {"uk", 1251, 866}, {"bg", 1251, 866}, {"el", 1253, 737}, {"tr", 1254, 857},
    {"he", 1255, 862}, {"ar", 1256, 720}, {"et", 1257, 775}, {"lv", 1257, 775},
    {"lt", 1257, 775}, {"th", 874, 874},  {"ja", 932, 932},  {"ko", 949, 949},
};

}  // namespace

void codePagesForLocale(const char* name, int& ansi, int& oem) {
    ansi = 1252;
    oem = 437;
    if (!name) return;
    const std::string locale(name);
    // "cs_CZ.UTF-8" gives "cs"; a name without any of these delimiters is taken whole.
    const std::string language = locale.substr(0, locale.find_first_of("_.@"));
    if (language == "zh") {
        // The language alone cannot decide here, since the territory selects between two pages;
        // hence no table entry.
        const bool traditional = locale.rfind("zh_TW", 0) == 0 || locale.rfind("zh_HK", 0) == 0 ||
                                 locale.rfind("zh_MO", 0) == 0;
        ansi = oem = traditional ? 950 : 936;
        return;
    }
    for (const auto& entry : kLanguages) {
        if (language == entry.language) {
            ansi = entry.ansi;
            oem = entry.oem;
            return;
        }
    }
}

bool localeIsUtf8(const char* name) {
    if (!name) return false;
    const char* dot = std::strchr(name, '.');
    if (!dot) return false;
    std::string charset;
    // Dashes and underscores are dropped and letters lowered, so "UTF-8" and "utf8" compare equal;
    // an "@" modifier ends the name.
    for (const char* c = dot + 1; *c && *c != '@'; ++c)
        if (*c != '-' && *c != '_') charset += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return charset == "utf8";
}

int localeAnsiCodePage() {
    const int value = ansiOverride.load();
    // An override of 65001 is no 8-bit page, so the locale decides: with "cs_CZ.UTF-8" the result
    // is 1250.
    if (value != 0 && value != kUtf8CodePage) return value;
    int ansi, oem;
    codePagesForLocale(localeName(), ansi, oem);
    return ansi;
}

int hostAnsiCodePage() {
    if (const int value = ansiOverride.load()) return value;
    if (localeIsUtf8(localeName())) return kUtf8CodePage;
    return localeAnsiCodePage();
}

HostCodePages hostCodePages() { return {hostAnsiCodePage(), localeAnsiCodePage(), hostOemCodePage()}; }

int hostOemCodePage() {
    if (const int value = oemOverride.load()) return value;
    int ansi, oem;
    codePagesForLocale(localeName(), ansi, oem);
    return oem;
}

void setHostCodePages(int ansiCodePage, int oemCodePage) {
    // Negative numbers are stored as 0 too, because the readers take any nonzero value as an
    // override.
    ansiOverride.store(ansiCodePage > 0 ? ansiCodePage : 0);
    oemOverride.store(oemCodePage > 0 ? oemCodePage : 0);
}

}  // namespace korvane
