#include "export/cell_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/system_formats.h"

namespace korvane {
namespace {

// The general number format, as the system formats write it (up to 15 significant digits,
// scientific beyond 15 integer digits or below 0.00001), made from the correctly rounded
// digits std::to_chars gives without going through printf.
void appendFloatGeneral(std::string& out, double value, char decimalSeparator) {
    if (std::isnan(value)) {
        out += "NAN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-INF" : "INF";
        return;
    }
    if (value == 0) {
        out += '0';
        return;
    }
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = scientific.find('e');
    const bool negative = scientific[0] == '-';
    char digits[20];
    std::size_t count = 0;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (scientific[i] != '.') digits[count++] = scientific[i];
    int exponent = 0;
    std::from_chars(scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1),
                    scientific.data() + scientific.size(), exponent);
    while (count > 1 && digits[count - 1] == '0') --count;
    const std::string_view significant(digits, count);

    if (negative) out += '-';
    const int integerDigits = exponent + 1;
    if (integerDigits > 15 || integerDigits < -3) {
        out += significant[0];
        if (count > 1) {
            out += decimalSeparator;
            out += significant.substr(1);
        }
        out += 'E';
        char text[8];
        const auto written = std::to_chars(text, text + sizeof text, exponent);
        out.append(text, written.ptr);
        return;
    }
    if (integerDigits <= 0) {
        out += '0';
        out += decimalSeparator;
        out.append(static_cast<std::size_t>(-integerDigits), '0');
        out += significant;
        return;
    }
    const auto whole = static_cast<std::size_t>(integerDigits);
    if (count <= whole) {
        out += significant;
        out.append(whole - count, '0');
    } else {
        out += significant.substr(0, whole);
        out += decimalSeparator;
        out += significant.substr(whole);
    }
}

void appendFloatFixed(std::string& out, double value, int decimals, char decimalSeparator) {
    if (!std::isfinite(value)) {
        appendFloatGeneral(out, value, decimalSeparator);
        return;
    }
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                      std::min(decimals, 60));
    for (char* p = buffer; p != result.ptr; ++p)
        out += *p == '.' ? decimalSeparator : *p;
}

}  // namespace

void appendNumberText(std::string& out, const Cell& cell) {
    if (cell.kind == CellKind::Integer) {
        char text[24];
        const auto result = std::to_chars(text, text + sizeof text, cell.integer);
        out.append(text, result.ptr);
    } else if (cell.kind == CellKind::Float) {
        const char separator = SystemFormats::current().decimalSeparator;
        if (cell.decimals >= 0)
            appendFloatFixed(out, cell.number, cell.decimals, separator);
        else
            appendFloatGeneral(out, cell.number, separator);
    }
}

int textLineCount(std::string_view text) {
    int lines = 1;
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) ++lines;
    return lines;
}

}  // namespace korvane
