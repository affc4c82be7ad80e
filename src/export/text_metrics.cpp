#include "export/text_metrics.h"

#include <algorithm>

namespace korvane::text_metrics {
namespace {

// Advance widths of a proportional sans-serif font of 11 pixels, by character class.
int characterWidth(unsigned char c) {
    switch (c) {
        case 'i': case 'j': case 'l': case '.': case ',': case ':': case ';': case '\'':
        case '!': case '|': case 'I':
            return 2;
        case ' ': case 'f': case 'r': case 't': case '(': case ')': case '[': case ']': case '-':
            return 3;
        case 'm': case 'w': case 'M': case 'W': case '@': case '%':
            return 9;
        default: break;
    }
    if (c >= 'A' && c <= 'Z') return 7;
    return 6;
}

}  // namespace

int textWidth(std::string_view text) {
    int widest = 0;
    int width = 0;
    for (const char c : text) {
        if (c == '\n' || c == '\r') {
            widest = std::max(widest, width);
            width = 0;
            continue;
        }
        width += characterWidth(static_cast<unsigned char>(c));
    }
    return std::max(widest, width);
}

}  // namespace korvane::text_metrics
