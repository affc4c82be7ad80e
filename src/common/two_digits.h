#pragma once

#include <cstring>

namespace korvane {

// "00" to "99": numbers and the parts of dates are written two digits at a time.
struct TwoDigitTable {
    char text[200];
    constexpr TwoDigitTable() : text() {
        for (int i = 0; i < 100; ++i) {
            text[2 * i] = static_cast<char>('0' + i / 10);
            text[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
};
inline constexpr TwoDigitTable kTwoDigits;

// value is below 100.
inline void putTwoDigits(char* at, unsigned value) { std::memcpy(at, kTwoDigits.text + 2 * value, 2); }

}  // namespace korvane
