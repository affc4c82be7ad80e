#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvane {

// Whether a text holds one of a few bytes (those a field is quoted or escaped for), and with
// Controls also a control character (below 0x20), looked for sixteen bytes at a time where the
// processor has the vector compares and eight at a time elsewhere: most texts are names of a
// few words or memos, which a branch per byte would make a good part of a record's cost. A
// text shorter than a piece is looked at as its first and last bytes side by side, which overlap.
template <bool Controls, char... Bytes>
class ByteScanOf {
public:
    static bool holdsAny(std::string_view text) {
        const char* bytes = text.data();
        const std::size_t size = text.size();
#if defined(__SSE2__)
        if (size >= kVector) {
            for (std::size_t at = 0; at + kVector <= size; at += kVector)
                if (holds(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at)))) return true;
            return holds(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + size - kVector)));
        }
        if (size >= sizeof(std::uint64_t))
            return holds(_mm_set_epi64x(static_cast<long long>(load<std::uint64_t>(bytes + size - 8)),
                                        static_cast<long long>(load<std::uint64_t>(bytes))));
#else
        if (size >= sizeof(std::uint64_t)) {
            for (std::size_t at = 0; at + sizeof(std::uint64_t) <= size; at += sizeof(std::uint64_t))
                if (holds(load<std::uint64_t>(bytes + at))) return true;
            return holds(load<std::uint64_t>(bytes + size - sizeof(std::uint64_t)));
        }
#endif
        if (size >= sizeof(std::uint32_t)) {
            const std::uint64_t first = load<std::uint32_t>(bytes);
            const std::uint64_t last = load<std::uint32_t>(bytes + size - sizeof(std::uint32_t));
            return holds(first | last << 32);
        }
        for (std::size_t at = 0; at < size; ++at)
            if ((Controls && static_cast<unsigned char>(bytes[at]) < kFirstPrintable) || ((bytes[at] == Bytes) || ...))
                return true;
        return false;
    }

private:
    static constexpr unsigned char kFirstPrintable = 0x20;
    static constexpr std::uint64_t kLowBits = 0x0101010101010101ULL;
    static constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

    template <typename Word>
    static Word load(const char* from) {
        Word word;
        std::memcpy(&word, from, sizeof word);
        return word;
    }
    // A bit set in the top of each byte of the word that is zero.
    static constexpr std::uint64_t zeroBytes(std::uint64_t word) { return (word - kLowBits) & ~word; }
    static constexpr bool holds(std::uint64_t word) {
        // A byte below 0x20 borrows into its top bit when 0x20 is taken from it, as a zero does for 1.
        const std::uint64_t controls = Controls ? (word - kLowBits * kFirstPrintable) & ~word : 0;
        return ((controls | ... | zeroBytes(word ^ (kLowBits * static_cast<unsigned char>(Bytes)))) & kHighBits) != 0;
    }
#if defined(__SSE2__)
    static constexpr std::size_t kVector = 16;
    static bool holds(__m128i bytes) {
        __m128i hits = _mm_setzero_si128();
        // A byte is below 0x20 when it is its own minimum with 0x1F.
        if constexpr (Controls)
            hits = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(kFirstPrintable - 1)), bytes);
        ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(Bytes)))), ...);
        return _mm_movemask_epi8(hits) != 0;
    }
#endif
};

template <char... Bytes>
using ByteScan = ByteScanOf<false, Bytes...>;
template <char... Bytes>
using ControlOrByteScan = ByteScanOf<true, Bytes...>;

// Whether a text holds a byte above ASCII, eight bytes at a time.
inline bool holdsNonAscii(std::string_view text) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    std::uint64_t found = 0;
    std::size_t at = 0;
    for (; at + sizeof found <= text.size(); at += sizeof found) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, sizeof word);
        found |= word;
    }
    for (; at < text.size(); ++at) found |= static_cast<unsigned char>(text[at]);
    return (found & kHighBits) != 0;
}

}  // namespace korvane
