#pragma once

namespace korvane {

// The host's ANSI and OEM code pages, chosen from the locale's language as Windows chooses
// them (cs/pl/hu 1250/852, ru/uk/bg 1251/866, ..., others 1252/437). The settings file's
// "General" keys AnsiCodePage and OemCodePage override them through setHostCodePages.
int hostAnsiCodePage();
int hostOemCodePage();
// 0 keeps the locale's choice for that code page.
void setHostCodePages(int ansiCodePage, int oemCodePage);
// The pair for a locale name such as "cs_CZ.UTF-8"; exposed for tests.
void codePagesForLocale(const char* localeName, int& ansi, int& oem);

}  // namespace korvane
