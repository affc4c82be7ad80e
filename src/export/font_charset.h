#pragma once

namespace korvane {

// The code page a font character set stands for: 128 → 932, 129 and 130 → 949, 134 → 936,
// 136 → 950, 161 → 1253, 162 → 1254, 177 → 1255, 178 → 1256, 186 → 1257, 204 → 1251,
// 222 → 874, 238 → 1250; any other → hostCodePage.
int codePageOfCharset(int charset, int hostCodePage);
// The character set whose code page is codePage (0, the ANSI set, for 1252, for UTF-8 and for
// code pages no character set stands for).
int charsetOfCodePage(int codePage);

}  // namespace korvane
