#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace korvane {
class CodePageText;
}

namespace korvane::viewer {

// Text of the memory table (values and field names), which it keeps in UTF-8.
QString fromTableText(std::string_view text);
// 8-bit text of the host ANSI code page (UTF-8 on a UTF-8 host) as the window shows it.
QString fromHostAnsi(std::string_view text);
// 8-bit text of a table's reader (field names, tag names, expressions) in the code page the
// table is read in.
QString fromCodePage(std::string_view text, const CodePageText& codePage);
// The other way, for texts of the window written into export files: characters the host
// ANSI code page lacks become "?".
std::string toHostAnsi(const QString& text);

// A path as the file system spells it (UTF-8 on this platform).
QString fromFileSystem(std::string_view path);

}  // namespace korvane::viewer
