#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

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

// The exporters format numbers without printf; the texts must stay those of the system
// formats, with either decimal separator.
TEST(CellText, FloatsReadAsTheSystemFormatsWriteThem) {
    std::vector<double> values = {0.1 + 0.2, 1.5, -7, 1234.5, 0.00001, 0.000012345, 1e15, 1e16,
                                  123456789012345678.0, -0.25, 1.0 / 3, 2.5e-300, 1.7976931348623157e308,
                                  std::numeric_limits<double>::infinity(), std::nan(""), 99999.999999999999};
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-20, 20);
    for (int i = 0; i < 2000; ++i) values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));

    for (const char separator : {'.', ','}) {
        SystemFormats formats;
        formats.decimalSeparator = separator;
        SystemFormats::setCurrent(formats);
        for (const double value : values) {
            EXPECT_EQ(numberText(value, -1), formatFloatGeneral(value, formats)) << value;
            EXPECT_EQ(numberText(value, 2), formatFloatFixed(value, 2, formats)) << value;
        }
    }
    SystemFormats::setCurrent(SystemFormats{});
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
