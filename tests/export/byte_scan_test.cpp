/*
 * Compares the byte-set scans with a plain loop that looks at one character after another. One
 * helper puts every byte value at every place of texts of 0 to 40 bytes and asks both, so a scan
 * that goes wrong at one position or length disagrees with the loop. The tests supply the sets,
 * with or without control characters, and the last one holds the non-ASCII scan to fixed answers.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "export/byte_scan.h"

namespace korvane::test {
namespace {

template <bool Controls>
bool holdsByLooking(std::string_view text, std::string_view set) {
    // The cast matters where char is signed: '\xC3' would be negative there and pass for a byte
    // below 0x20.
    for (const char c : text)
        if ((Controls && static_cast<unsigned char>(c) < 0x20) || set.find(c) != std::string_view::npos) return true;
    return false;
}

// Every byte value at every place of texts of every length up to past two vector pieces, in
// texts of letters and of bytes above ASCII (which must not pass for control characters).
template <bool Controls, char... Bytes>
void expectFoundWhereverItLies() {
    // Built from a list of characters, so a '\0' in the set is kept as a member and does not end
    // the string.
    const std::string set{Bytes...};
    for (const char filler : {'a', '\xC3', '\x7F'}) {
        for (std::size_t length = 0; length <= 40; ++length) {
            const std::string plain(length, filler);
            ASSERT_EQ((ByteScanOf<Controls, Bytes...>::holdsAny(plain)), holdsByLooking<Controls>(plain, set)) << length;
            for (std::size_t at = 0; at < length; ++at) {
                for (int byte = 0; byte < 256; ++byte) {
                    std::string text = plain;
                    text[at] = static_cast<char>(byte);
                    ASSERT_EQ((ByteScanOf<Controls, Bytes...>::holdsAny(text)), holdsByLooking<Controls>(text, set))
                        << "length " << length << " byte " << byte << " at " << at;
                }
            }
        }
    }
}

TEST(ByteScan, FindsTheBytesOfItsSetWhereverTheyLie) { expectFoundWhereverItLies<false, ',', '"', '\r', '\n'>(); }

TEST(ByteScan, FindsNulsAndBackslashesWhereverTheyLie) {
    expectFoundWhereverItLies<false, '\\', '\t', '\n', '\r', '\0'>();
}

TEST(ByteScan, FindsControlCharactersAndItsSetWhereverTheyLie) {
    expectFoundWhereverItLies<true, '&', '<', '>', '_'>();
}

TEST(ByteScan, NonAsciiIsAnyByteWithItsTopBitSet) {
    for (std::size_t length = 0; length <= 20; ++length) {
        const std::string plain(length, 'a');
        EXPECT_FALSE(holdsNonAscii(plain));
        for (std::size_t at = 0; at < length; ++at) {
            std::string text = plain;
            // 0x80 is the lowest byte with the top bit set and 0x7F the highest without it, so the
            // pair shows a limit that is off by one.
            text[at] = '\x80';
            EXPECT_TRUE(holdsNonAscii(text)) << length << " " << at;
            text[at] = '\x7F';
            EXPECT_FALSE(holdsNonAscii(text));
        }
    }
}

}  // namespace
}  // namespace korvane::test
