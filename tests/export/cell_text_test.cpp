#include <gtest/gtest.h>

#include "common/system_formats.h"
#include "export/cell_text.h"

namespace korvane::test {
namespace {

std::string numberText(double value, int decimals) {
    Cell cell;
    cell.kind = CellKind::Float;
    cell.number = value;
    cell.decimals = decimals;
    std::string out;
    appendNumberText(out, cell);
    return out;
}

// Number cells follow the system formats: the general form, or fixed decimals, with the
// current decimal separator.
TEST(CellText, FloatsFollowTheCurrentSeparator) {
    SystemFormats formats;
    formats.decimalSeparator = ',';
    SystemFormats::setCurrent(formats);
    EXPECT_EQ(numberText(1234.5, -1), "1234,5");
    EXPECT_EQ(numberText(0.00001, -1), "1E-5");
    EXPECT_EQ(numberText(1234.5, 2), "1234,50");
    SystemFormats::setCurrent(SystemFormats{});
    EXPECT_EQ(numberText(-0.25, -1), "-0.25");
    EXPECT_EQ(numberText(2.0 / 3, 2), "0.67");
}

// Text widths take these lengths instead of making the texts.
TEST(CellText, NumberLengthsAreThoseOfTheTexts) {
    Cell cell;
    cell.kind = CellKind::Integer;
    for (const std::int64_t value : {0LL, 7LL, -7LL, 1234567LL, -9223372036854775807LL - 1}) {
        cell.integer = value;
        std::string out;
        appendNumberText(out, cell);
        EXPECT_EQ(numberTextLength(cell), out.size()) << value;
    }
    cell.kind = CellKind::Float;
    for (const int decimals : {-1, 2})
        for (const double value : {0.0, -0.0, 0.001, -0.001, 19.9, -1234.5, 4381188.26, 0.125, 1.0 / 3, 1e-5, 1e20}) {
            cell.number = value;
            cell.decimals = decimals;
            std::string out;
            appendNumberText(out, cell);
            EXPECT_EQ(numberTextLength(cell), out.size()) << value << " " << decimals;
        }
    cell.kind = CellKind::Text;
    EXPECT_EQ(numberTextLength(cell), 0u);
}

TEST(CellText, IntegersAndLineCounts) {
    Cell cell;
    cell.kind = CellKind::Integer;
    cell.integer = -9007199254740993LL;
    std::string out;
    appendNumberText(out, cell);
    EXPECT_EQ(out, "-9007199254740993");
    EXPECT_EQ(textLineCount(""), 1);
    EXPECT_EQ(textLineCount("a\r\nb\nc"), 3);
}

}  // namespace
}  // namespace korvane::test
