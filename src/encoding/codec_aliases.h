#pragma once

#include <span>
#include <string>
#include <string_view>

#include "encoding/codec_kind.h"

namespace korvane {

// One row of the codec list the menus are built from.
struct TCodecAlias {
    std::string_view menuGroup;  // "West European", ...
    std::string_view group;      // "Western", ...
    std::string_view name;       // "ISO-8859-1", ...
    TCodecKind kind;
};

// The 38 offered character sets in menu order.
std::span<const TCodecAlias> codecAliases();

// The caption shown for a row: group, " (", name, ")" — "Western (ISO-8859-1)".
std::string codecCaption(const TCodecAlias& alias);

// The row whose name equals name ignoring ASCII case, or nullptr.
const TCodecAlias* findCodecAliasByName(std::string_view name);
// The row of a kind, or nullptr (None).
const TCodecAlias* findCodecAliasByKind(TCodecKind kind);

// The system default codec from a Windows ANSI code page: 874 and 1250..1257 give their
// Windows codec, anything else None.
TCodecKind systemDefaultCodecKind(int ansiCodePage);
// The system default codec name from the same code page ("cp874", "windows-1250", ...), or "".
std::string_view systemDefaultCodecName(int ansiCodePage);
// Both for the host's ANSI code page (hostAnsiCodePage()).
TCodecKind systemDefaultCodecKind();
std::string_view systemDefaultCodecName();

}  // namespace korvane
