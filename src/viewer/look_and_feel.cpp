#include "viewer/look_and_feel.h"

#include <array>
#include <charconv>

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include "common/ascii.h"

namespace korvane::viewer {

namespace {

constexpr std::array<std::pair<LookAndFeelKind, std::string_view>, 4> kKindNames{{
    {LookAndFeelKind::Flat, "lfFlat"},
    {LookAndFeelKind::Standard, "lfStandard"},
    {LookAndFeelKind::UltraFlat, "lfUltraFlat"},
    {LookAndFeelKind::Office11, "lfOffice11"},
}};

// The style the application started with, before any look was applied.
const QString& platformStyleName() {
    static const QString name = QApplication::style() != nullptr ? QApplication::style()->name() : QStringLiteral("fusion");
    return name;
}

QPalette paletteOf(LookAndFeelKind kind, const QPalette& standard) {
    QPalette palette = standard;
    switch (kind) {
        case LookAndFeelKind::UltraFlat:
            palette.setColor(QPalette::Window, QColor(0xF4, 0xF4, 0xF4));
            palette.setColor(QPalette::Button, QColor(0xF8, 0xF8, 0xF8));
            break;
        case LookAndFeelKind::Office11:
            palette.setColor(QPalette::Window, QColor(0xE3, 0xEF, 0xFF));
            palette.setColor(QPalette::Button, QColor(0xC4, 0xDA, 0xFA));
            palette.setColor(QPalette::Highlight, QColor(0xFF, 0xBD, 0x69));
            palette.setColor(QPalette::HighlightedText, QColor(0, 0, 0));
            break;
        case LookAndFeelKind::Flat:
        case LookAndFeelKind::Standard: break;
    }
    return palette;
}

}  // namespace

std::string_view lookAndFeelKindName(LookAndFeelKind kind) {
    for (const auto& [k, name] : kKindNames) {
        if (k == kind) return name;
    }
    return "lfUltraFlat";
}

LookAndFeelKind lookAndFeelKindFromSetting(const std::string& name) {
    for (const auto& [kind, kindName] : kKindNames) {
        if (equalsIgnoringAsciiCase(name, kindName)) return kind;
    }
    return LookAndFeelKind::UltraFlat;
}

bool nativeStyleFromSetting(const std::string& text) {
    if (equalsIgnoringAsciiCase(text, "True")) return true;
    long long number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    return error == std::errc() && stop == end && number != 0;
}

std::string nativeStyleSetting(bool native) { return native ? "-1" : "0"; }

QString qtStyleNameOf(const LookAndFeel& look) {
    if (look.nativeStyle) return platformStyleName();
    return look.kind == LookAndFeelKind::Standard ? QStringLiteral("windows") : QStringLiteral("fusion");
}

void applyLookAndFeel(const LookAndFeel& look) {
    platformStyleName();  // remembered before the first change
    QStyle* style = QStyleFactory::create(qtStyleNameOf(look));
    if (style == nullptr) return;
    QApplication::setStyle(style);
    const QPalette standard = style->standardPalette();
    QApplication::setPalette(look.nativeStyle ? standard : paletteOf(look.kind, standard));
}

}  // namespace korvane::viewer
