#pragma once

namespace korvane {

// The code page number that stands for UTF-8, as Windows numbers it.
inline constexpr int kUtf8CodePage = 65001;

// The host's ANSI and OEM code pages, chosen from the locale's language as Windows chooses
// them (cs/pl/hu 1250/852, ru/uk/bg 1251/866, ..., others 1252/437). The settings file's
// "General" keys AnsiCodePage and OemCodePage override them through setHostCodePages.
//
// A host whose locale's character set is UTF-8 has no 8-bit page: its ANSI code page is UTF-8
// (65001), unless the settings name an 8-bit one.
int hostAnsiCodePage();
int hostOemCodePage();
// The 8-bit ANSI code page of the locale's language (or the one the settings name), whatever
// the host's own: the page a table that names none is read in.
int localeAnsiCodePage();
// Whether a locale name ("C.UTF-8", "en_US.utf8") has UTF-8 for its character set.
bool localeIsUtf8(const char* localeName);

// The three pages together, as callers hand them to the readers and writers.
struct HostCodePages {
    int ansi = 1252;        // what text is shown and the display formats are written in
    int localeAnsi = 1252;  // what a table that names no code page is read in
    int oem = 437;
};
HostCodePages hostCodePages();
// 0 keeps the locale's choice for that code page.
void setHostCodePages(int ansiCodePage, int oemCodePage);
// The pair for a locale name such as "cs_CZ.UTF-8"; exposed for tests.
void codePagesForLocale(const char* localeName, int& ansi, int& oem);

}  // namespace korvane
