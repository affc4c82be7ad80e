#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "export/cell_table.h"
#include "export/excel/excel_palette.h"

namespace korvane {

// The workbook's fonts, number formats, cell formats (XF) and palette, made from the cell
// table's styles. A cell format is one style with one number format; formats are numbered
// as cells ask for them and written once every sheet is done.
class ExcelFormats {
public:
    explicit ExcelFormats(const std::vector<CellStyle>& styles);

    // XF index of a cell of this style; decimals as in Cell (-1 the general format).
    std::uint16_t cellFormat(int style, int decimals) {
        if (style < 0 || static_cast<std::size_t>(style) >= styles_.size()) return kDefaultCellFormat;
        decimals = std::clamp(decimals, -1, kMostDecimals);
        const std::size_t key =
            static_cast<std::size_t>(style) * (kMostDecimals + 2) + static_cast<std::size_t>(decimals + 1);
        const std::uint16_t known = cellFormats_[key];
        return known != 0 ? known : addCellFormat(style, decimals, key);
    }

    // FONT, FORMAT, XF, PALETTE and STYLE records, in that order.
    std::string globalsRecords() const;

    // Index of the first cell format; 0..15 are the built-in style formats.
    static constexpr std::uint16_t kFirstCellFormat = 16;
    // The default cell format (used by column and row records).
    static constexpr std::uint16_t kDefaultCellFormat = 15;

private:
    struct StyleColours {
        std::uint16_t background = ExcelPalette::kAutomaticPattern;
        std::array<std::uint16_t, 4> borders{};
    };
    std::uint16_t numberFormat(int decimals);
    // The cell format asked for the first time, numbered after the others.
    std::uint16_t addCellFormat(int style, int decimals, std::size_t key);

    std::vector<CellStyle> styles_;
    ExcelPalette palette_;
    std::vector<CellFont> fonts_;                  // distinct fonts, records 5.. (4 is never used)
    std::vector<std::uint16_t> fontColours_;       // palette index per distinct font
    std::vector<std::uint16_t> styleFonts_;        // font index per style
    std::vector<StyleColours> styleColours_;
    // Decimals a number format is made for: -1 (the general format) up to this.
    static constexpr int kMostDecimals = 30;
    // XF index by style and decimals (style * (kMostDecimals + 2) + decimals + 1); 0 until
    // a cell asks for it, as every cell does, so it is found without a search.
    std::vector<std::uint16_t> cellFormats_;
    std::vector<std::pair<int, std::uint16_t>> cellFormatList_;  // style, number format
    std::map<int, std::uint16_t> customNumberFormats_;          // decimals -> format index
};

}  // namespace korvane
