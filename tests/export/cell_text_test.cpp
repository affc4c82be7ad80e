#include <gtest/gtest.h>

#include "common/system_formats.h"
#include "export/cell_text.h"

namespace korvane {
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
}  // namespace korvane
