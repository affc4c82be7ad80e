/*
 * Turns the table's styles into the font, number format, cell format and palette records of a
 * workbook. The constructor settles fonts and colours for all styles at once, while cell and
 * number formats get their numbers as cells ask for them. Cells refer to fonts and cell formats by
 * position, so the order in which globalsRecords writes the lists has to match the numbers handed
 * out before. It must therefore run after the last cell has asked for its format.
 */
#include "export/excel/excel_formats.h"

#include <algorithm>

#include "encoding/code_page_text.h"
#include "export/excel/biff_record.h"

namespace korvane {
namespace {

constexpr std::uint16_t kGeneralFormat = 0;
constexpr std::uint16_t kIntegerFormat = 1;    // built-in "0"
constexpr std::uint16_t kTwoDecimalsFormat = 2;  // built-in "0.00"
constexpr std::uint16_t kFirstCustomFormat = 164;

// The workbook's "Normal" font, which also sets the unit of column widths.
const CellFont& normalFont() {
    static const CellFont font{"Arial", 0, 10, 0, false, false, false, false};
    return font;
}

enum XfAlignment : std::uint8_t { kAlignLeft = 1, kAlignCenter = 2, kAlignRight = 3 };
constexpr std::uint8_t kVerticalBottom = 2 << 4;
constexpr std::uint8_t kAllAttributesUsed = 0xFC;
constexpr std::uint8_t kSolidPattern = 1;
constexpr std::uint16_t kBoldWeight = 700;
constexpr std::uint16_t kNormalWeight = 400;

// Zero means no line, and the constructor relies on that to decide whether a border needs a
// colour. Widths of 3 and more are all thick.
std::uint8_t borderLineStyle(const CellBorder& border) {
    if (border.isDefault || border.width <= 0) return 0;
    if (border.width == 1) return 1;  // thin
    if (border.width == 2) return 2;  // medium
    return 5;                         // thick
}

std::uint8_t xfAlignment(Alignment alignment) {
    switch (alignment) {
        case Alignment::Center: return kAlignCenter;
        case Alignment::Right: return kAlignRight;
        case Alignment::Left: break;
    }
    return kAlignLeft;
}

// The colour comes as a palette index worked out earlier, because the record cannot hold an RGB
// value. The height is in twentieths of a point: size 10 becomes 200, and the upper limit 409
// becomes 8180.
void appendFont(std::string& out, const CellFont& font, std::uint16_t colour) {
    biff::Record record(biff::record::kFont);
    std::uint16_t options = 0;
    if (font.bold) options |= 0x0001;  // mirrors the weight, as readers of older versions expect
    if (font.italic) options |= 0x0002;
    if (font.strikeOut) options |= 0x0008;
    const std::u16string name = utf8ToUtf16(font.name.substr(0, 32));
    record.u16(static_cast<std::uint16_t>(std::clamp(font.size, 1, 409) * 20))
        .u16(options)
        .u16(colour)
        .u16(font.bold ? kBoldWeight : kNormalWeight)
        .u16(0)  // no super- or subscript
        .u8(font.underline ? 1 : 0)
        .u8(0)  // family
        .u8(static_cast<std::uint8_t>(font.charset))
        .u8(0)
        .shortString(name);
    record.appendTo(out);
}

// The built-in style formats 0..15 (Normal and the outline levels) and the default cell
// format 15, as every workbook has them.
void appendBuiltInFormats(std::string& out) {
    for (int i = 0; i < 16; ++i) {
        biff::Record record(biff::record::kXf);
        const bool cellFormat = i == 15;
        // Formats 1 to 14 use fonts 1 and 2 in turn, the rest font 0. The first four fonts written
        // are all the Normal font, so they look alike.
        record.u16(i >= 1 && i <= 14 ? (i % 2 ? 1 : 2) : 0)
            .u16(kGeneralFormat)
            .u16(cellFormat ? 0x0001 : 0xFFF5)
            .u8(kVerticalBottom)
            .u8(0)
            .u8(0)
            .u8(cellFormat || i == 0 ? 0x00 : 0xF4)
            .u32(0)
            .u32(0)
            .u16(static_cast<std::uint16_t>((ExcelPalette::kAutomaticBackground << 7) |
                                            ExcelPalette::kAutomaticPattern));
        record.appendTo(out);
    }
}

}  // namespace

// Palette entries are taken in style order, so when the palette runs out it is the later styles
// whose colours fall back to the automatic ones.
ExcelFormats::ExcelFormats(const std::vector<CellStyle>& styles) : styles_(styles) {
    for (const CellStyle& style : styles_) {
        auto found = std::find(fonts_.begin(), fonts_.end(), style.font);
        if (found == fonts_.end()) {
            fonts_.push_back(style.font);
            fontColours_.push_back(palette_.indexOf(style.font.color, ExcelPalette::kAutomaticFont));
            // push_back may have moved the vector's contents, which invalidates the iterator, so
            // it is set again before the position is computed.
            found = fonts_.end() - 1;
        }
        // Index 4 does not exist in the format, so the font after the four Normal ones is number
        // 5. Styles with fonts A, B, A get 5, 6, 5.
        styleFonts_.push_back(static_cast<std::uint16_t>(5 + (found - fonts_.begin())));

        StyleColours colours;
        if (style.brushStyle == BrushStyle::Solid)
            colours.background = palette_.indexOf(style.brushBkColor, ExcelPalette::kAutomaticPattern);
        // A side without a line asks for no palette entry, which leaves more of them for colours
        // that are seen.
        for (std::size_t side = 0; side < 4; ++side)
            colours.borders[side] = borderLineStyle(style.borders[side])
                                        ? palette_.indexOf(style.borders[side].color,
                                                           ExcelPalette::kAutomaticBorder)
                                        : ExcelPalette::kAutomaticBorder;
        styleColours_.push_back(colours);
    }
    // 32 slots per style, for -1 to 30 decimals: style 2 with 2 decimals uses slot 2 * 32 + 3 =
    // 67. Zero can mean "not yet numbered" because real numbers start at 16.
    cellFormats_.assign(styles_.size() * (kMostDecimals + 2), 0);
}

// The general format and the two built-ins need no record. Others are numbered by first request: 3
// decimals, then 1, then 3 again give 164, 165, 164.
std::uint16_t ExcelFormats::numberFormat(int decimals) {
    if (decimals < 0) return kGeneralFormat;
    if (decimals == 0) return kIntegerFormat;
    if (decimals == 2) return kTwoDecimalsFormat;
    const auto found = customNumberFormats_.find(decimals);
    if (found != customNumberFormats_.end()) return found->second;
    const auto index = static_cast<std::uint16_t>(kFirstCustomFormat + customNumberFormats_.size());
    customNumberFormats_.emplace(decimals, index);
    return index;
}

// cellFormat calls this for an empty slot, with style and decimals already checked. The number is
// taken before the append, so entry n of the list is cell format 16 + n.
std::uint16_t ExcelFormats::addCellFormat(int style, int decimals, std::size_t key) {
    const auto index = static_cast<std::uint16_t>(kFirstCellFormat + cellFormatList_.size());
    cellFormatList_.emplace_back(style, numberFormat(decimals));
    cellFormats_[key] = index;
    return index;
}

std::string ExcelFormats::globalsRecords() const {
    std::string out;
    // Fonts 0 to 3; the numbering of styleFonts_ counts on exactly four here.
    for (int i = 0; i < 4; ++i) appendFont(out, normalFont(), ExcelPalette::kAutomaticFont);
    for (std::size_t i = 0; i < fonts_.size(); ++i) appendFont(out, fonts_[i], fontColours_[i]);

    // The map runs by decimals, not by number, which does no harm because the record carries its
    // own index. Decimals are at least 1 here, so 3 gives "0.000".
    for (const auto& [decimals, index] : customNumberFormats_) {
        biff::Record record(biff::record::kFormat);
        record.u16(index).longString(u"0." + std::u16string(static_cast<std::size_t>(decimals), u'0'));
        record.appendTo(out);
    }

    // These take numbers 0 to 15 and must come before the list, whose first entry is 16.
    appendBuiltInFormats(out);
    for (const auto& [style, format] : cellFormatList_) {
        const CellStyle& s = styles_[static_cast<std::size_t>(style)];
        const StyleColours& colours = styleColours_[static_cast<std::size_t>(style)];
        // Four bits of line style per side, then seven bits each for the left and right colours.
        // Thin lines on all sides in the automatic colour 0x40 give 0x20401111.
        const std::uint32_t lines = borderLineStyle(s.borders[sideIndex(BorderSide::Left)]) |
                                    (borderLineStyle(s.borders[sideIndex(BorderSide::Right)]) << 4) |
                                    (borderLineStyle(s.borders[sideIndex(BorderSide::Top)]) << 8) |
                                    (borderLineStyle(s.borders[sideIndex(BorderSide::Bottom)]) << 12) |
                                    (std::uint32_t{colours.borders[sideIndex(BorderSide::Left)]} << 16) |
                                    (std::uint32_t{colours.borders[sideIndex(BorderSide::Right)]} << 23);
        // A solid fill is drawn in the pattern's foreground colour, so the style's background goes
        // into the low seven bits of the last field and the automatic background above it. Palette
        // index 63 gives 0x20BF.
        const bool solid = s.brushStyle == BrushStyle::Solid;
        const std::uint32_t moreLines = std::uint32_t{colours.borders[sideIndex(BorderSide::Top)]} |
                                        (std::uint32_t{colours.borders[sideIndex(BorderSide::Bottom)]} << 7) |
                                        (std::uint32_t{solid ? kSolidPattern : 0u} << 26);
        biff::Record record(biff::record::kXf);
        record.u16(styleFonts_[static_cast<std::size_t>(style)])
            .u16(format)
            .u16(0x0001)  // locked cell format whose parent is the Normal style
            .u8(static_cast<std::uint8_t>(xfAlignment(s.alignment) | kVerticalBottom))
            .u8(0)
            .u8(0)
            .u8(kAllAttributesUsed)
            .u32(lines)
            .u32(moreLines)
            .u16(static_cast<std::uint16_t>((ExcelPalette::kAutomaticBackground << 7) |
                                            (solid ? colours.background : ExcelPalette::kAutomaticPattern)));
        record.appendTo(out);
    }

    // The colours are written in index order, the first being index 8. They were settled in the
    // constructor, so cells added later do not change them.
    biff::Record palette(biff::record::kPalette);
    palette.u16(ExcelPalette::kColourCount);
    for (const Color colour : palette_.colours())
        palette.u8(static_cast<std::uint8_t>(redOf(colour)))
            .u8(static_cast<std::uint8_t>(greenOf(colour)))
            .u8(static_cast<std::uint8_t>(blueOf(colour)))
            .u8(0);
    palette.appendTo(out);

    biff::Record normalStyle(biff::record::kStyle);
    normalStyle.u16(0x8000).u8(0).u8(0xFF);  // built-in "Normal" on format 0
    normalStyle.appendTo(out);
    return out;
}

}  // namespace korvane
