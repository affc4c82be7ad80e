#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace korvane {

// size is from Half to 2 * Half: the first and the last Half bytes, which overlap.
template <std::size_t Half>
inline void copyHalves(char* to, const char* from, std::size_t size) {
    char first[Half];
    char last[Half];
    std::memcpy(first, from, Half);
    std::memcpy(last, from + size - Half, Half);
    std::memcpy(to, first, Half);
    std::memcpy(to + size - Half, last, Half);
}

// Most pieces a writer copies are a cell's few bytes: those are copied as two overlapping
// halves of a fixed size, inline, instead of through the library's copy, whose wide registers
// cost the thread more at every switch than the copy itself.
inline void copySmallBytes(char* to, const char* from, std::size_t size) {
    if (size > 32) {
        std::char_traits<char>::copy(to, from, size);
    } else if (size >= 16) {
        copyHalves<16>(to, from, size);
    } else if (size >= 8) {
        copyHalves<8>(to, from, size);
    } else if (size >= 4) {
        copyHalves<4>(to, from, size);
    } else {
        for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
    }
}

}  // namespace korvane
