#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace korvane::viewer {

// 8-bit text of the tables (field names, tag names, expressions) as the window shows it:
// decoded from the host ANSI code page.
QString fromHostAnsi(std::string_view text);
// The other way, for texts of the window written into export files: characters the host
// ANSI code page lacks become "?".
std::string toHostAnsi(const QString& text);

// A path as the file system spells it (UTF-8 on this platform).
QString fromFileSystem(std::string_view path);

}  // namespace korvane::viewer
