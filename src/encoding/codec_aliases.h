#pragma once

#include <span>
#include <string>
#include <string_view>

#include "encoding/codec_kind.h"

namespace korvane {

// One row of the codec list the menus are built from.
struct CodecAlias {
    std::string_view menuGroup;  // "West European", ...
    std::string_view group;      // "Western", ...
    std::string_view name;       // "ISO-8859-1", ...
    CodecKind kind;
};

// The 38 offered character sets in menu order.
std::span<const CodecAlias> codecAliases();

// The caption shown for a row: group, " (", name, ")" — "Western (ISO-8859-1)".
std::string codecCaption(const CodecAlias& alias);

// The row whose name equals name ignoring ASCII case, or nullptr.
const CodecAlias* findCodecAliasByName(std::string_view name);
// The row of a kind, or nullptr (None).
const CodecAlias* findCodecAliasByKind(CodecKind kind);

// The system default codec from a Windows ANSI code page: 874 and 1250..1257 give their
// Windows codec, 65001 the UTF-8 codec, anything else None.
CodecKind systemDefaultCodecKind(int ansiCodePage);
// The system default codec name from the same code page ("cp874", "windows-1250", ...), or "".
std::string_view systemDefaultCodecName(int ansiCodePage);
// Both for the host's ANSI code page (hostAnsiCodePage()).
CodecKind systemDefaultCodecKind();
std::string_view systemDefaultCodecName();
// The codec of the locale's 8-bit ANSI code page (localeAnsiCodePage()), which a table that
// names no code page is read in: the host's own, unless the host's is UTF-8.
CodecKind localeDefaultCodecKind();

}  // namespace korvane
