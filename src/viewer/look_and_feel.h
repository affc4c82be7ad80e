#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QString>

namespace korvane::viewer {

// How every control of the window is drawn: one of four kinds, or the platform's own style.
enum class LookAndFeelKind { Flat, Standard, UltraFlat, Office11 };

struct LookAndFeel {
    LookAndFeelKind kind = LookAndFeelKind::UltraFlat;
    bool nativeStyle = false;
};

std::string_view lookAndFeelKindName(LookAndFeelKind kind);
// The kind a stored name gives; an unknown name gives UltraFlat.
LookAndFeelKind lookAndFeelKindFromSetting(const std::string& name);
// "0" is false; any other number, or the word True (any case), is true; anything else false.
bool nativeStyleFromSetting(const std::string& text);
// How the native flag is stored: "0" or "-1".
std::string nativeStyleSetting(bool native);

// Applies the look to the whole application: the platform style when native, otherwise a
// Fusion variant per kind ("Windows" for the standard kind).
void applyLookAndFeel(const LookAndFeel& look);
// The Qt style name the look is drawn with.
QString qtStyleNameOf(const LookAndFeel& look);

}  // namespace korvane::viewer
