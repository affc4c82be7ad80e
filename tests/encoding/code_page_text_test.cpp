#include <gtest/gtest.h>

#include <string>

#include "encoding/code_page_text.h"

namespace korvane::test {
namespace {

std::u16string utf16Of(const CodePageText& decoder, std::string_view bytes) {
    std::u16string out = u"<";
    decoder.appendUtf16(bytes, out);
    return out;
}

TEST(CodePageText, SingleByteTextBecomesTheCodePagesUnits) {
    EXPECT_EQ(utf16Of(CodePageText(1251), "\xCF\xF0\xE8\xE2\xE5\xF2, world"), u"<Привет, world");
    EXPECT_EQ(utf16Of(CodePageText(866), "\x8F\xE0\xA8 ok"), u"<При ok");
}

// Long texts go eight bytes at a time: a byte above 0x7F anywhere in a run, or none, gives
// what the same bytes give one by one.
TEST(CodePageText, RunsOfEightGiveWhatSingleBytesGive) {
    for (const int codePage : {1252, 1251, 866, 437}) {
        const CodePageText decoder(codePage);
        for (std::size_t length = 0; length <= 24; ++length) {
            for (std::size_t high = 0; high <= length; ++high) {
                std::string bytes;
                for (std::size_t i = 0; i < length; ++i)
                    bytes += i == high ? '\xE9' : static_cast<char>('a' + i % 26);
                std::u16string oneByOne = u"<";
                for (const char b : bytes) decoder.appendUtf16(std::string_view(&b, 1), oneByOne);
                EXPECT_EQ(utf16Of(decoder, bytes), oneByOne) << codePage << " length " << length << " at " << high;
            }
        }
    }
}

}  // namespace
}  // namespace korvane::test
