#include <gtest/gtest.h>

#include <random>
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

// Characters are counted eight bytes at a time: every byte but a continuation byte (10xxxxxx)
// starts one, whatever the bytes around it and wherever it stands.
TEST(CodePageText, CharacterCountCountsEveryByteButContinuations) {
    EXPECT_EQ(utf8CharacterCount(""), 0u);
    EXPECT_EQ(utf8CharacterCount("plain ascii text"), 16u);
    EXPECT_EQ(utf8CharacterCount("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82"), 6u);
    EXPECT_EQ(utf8CharacterCount("a\xe2\x82\xac\xf0\x9f\x98\x80z"), 4u);
    EXPECT_EQ(utf8CharacterCount(std::string(1000, '\x80')), 0u);
    EXPECT_EQ(utf8CharacterCount(std::string(1001, '\xc3')), 1001u);
    std::mt19937 random(20270103);
    const std::string pool("a\x7f\x80\xbf\xc0\xc3\xe2\xf0\xff", 9);
    for (int round = 0; round < 20000; ++round) {
        // Long enough, now and then, for the counts to be added up more than once.
        std::string text(random() % (round % 10 == 0 ? 2000 : 41), ' ');
        for (char& c : text) c = pool[random() % pool.size()];
        std::size_t starts = 0;
        for (const char c : text) starts += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        ASSERT_EQ(utf8CharacterCount(text), starts) << round;
    }
}

// Every byte of a single-byte page decodes into UTF-8 and encodes back into itself, the bytes
// the page leaves undefined included: a display format written from UTF-8 text gives the
// bytes the table held.
TEST(CodePageText, SingleBytePagesGoThereAndBackWithoutLoss) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    for (const int codePage : {1252, 1250, 1251, 1253, 1255, 866, 437, 850, 620, 895}) {
        const CodePageText page(codePage);
        std::string utf8;
        page.appendUtf8(all, utf8);
        EXPECT_TRUE(isWellFormedUtf8(utf8)) << codePage;
        EXPECT_EQ(utf8CharacterCount(utf8), 256u) << codePage;
        std::string back;
        page.appendEncoded(utf8, back);
        EXPECT_EQ(back, all) << codePage;
        EXPECT_EQ(page.encodedLength(utf8), 256u) << codePage;
    }
}

TEST(CodePageText, EncodingGivesQuestionMarksForWhatThePageLacks) {
    std::string out;
    CodePageText(1252).appendEncoded("Gr\xC3\xBC\xC3\x9F" "e \xD0\x98\xF0\x9F\x98\x80", out);  // "Grüße И😀"
    EXPECT_EQ(out, "Gr\xFC\xDF" "e ??");
    out.clear();
    CodePageText(65001).appendEncoded("\xD0\x98", out);
    EXPECT_EQ(out, "\xD0\x98");
}

// UTF-8 text stays as it is; a malformed byte stands for the character of its number, so
// what comes out is always well formed.
TEST(CodePageText, Utf8IsCheckedNotChanged) {
    const CodePageText utf8(65001);
    struct Case {
        std::string in;
        std::string out;
    };
    for (const Case& c : {Case{"plain", "plain"}, Case{"\xD0\x98\xE2\x82\xAC", "\xD0\x98\xE2\x82\xAC"},
                          Case{"a\xFF" "b", "a\xC3\xBF" "b"}, Case{"\xD0", "\xC3\x90"},
                          Case{"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"}}) {  // a surrogate's bytes
        std::string out;
        utf8.appendUtf8(c.in, out);
        EXPECT_EQ(out, c.out);
        EXPECT_TRUE(isWellFormedUtf8(out));
    }
    EXPECT_FALSE(isWellFormedUtf8("\xC0\x80"));     // overlong
    EXPECT_FALSE(isWellFormedUtf8("\xED\xA0\x80"));  // a surrogate
}

// The checks a loader makes before it copies text as it is: every NUL and every byte above 127
// counts, at any place in a run of eight or after it.
TEST(CodePageText, AsciiTextIsToldWithItsNulsWhereverTheyStand) {
    const struct {
        std::string text;
        bool asciiWithoutNul;
        std::size_t beforeNul;
        bool asciiBeforeNul;
    } cases[] = {
        {"", true, 0, true},
        {"Anna", true, 4, true},
        {"sixteen letters.", true, 16, true},
        {std::string("ab\0cd", 5), false, 2, true},
        {std::string("\0", 1), false, 0, true},
        {std::string("abcdefgh\0", 9), false, 8, true},
        {std::string("abcdefg\0xyz", 11), false, 7, true},
        {"M\xFCller", false, 6, false},
        {"abcdefghijklmno\x80", false, 16, false},
        {std::string("abcdefghij\xE9\0\xE9", 13), false, 11, false},
        {std::string("abc\0\xE9", 5), false, 3, true},
        {"\x7F\x01\x1F", true, 3, true},
        {"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x01", false, 9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isAsciiTextWithoutNul(c.text), c.asciiWithoutNul);
        bool ascii = !c.asciiBeforeNul;
        const std::string_view before = textBeforeNul(c.text, ascii);
        EXPECT_EQ(before, std::string_view(c.text).substr(0, c.beforeNul));
        EXPECT_EQ(ascii, c.asciiBeforeNul);
    }
    // Each byte value at each place of texts shorter than a word, of whole words, and of words
    // and a piece.
    for (const std::size_t length : {5u, 12u, 16u, 19u}) {
        for (std::size_t at = 0; at < length; ++at) {
            for (int byte = 0; byte < 256; ++byte) {
                std::string text(length, 'a');
                text[at] = static_cast<char>(byte);
                EXPECT_EQ(isAsciiTextWithoutNul(text), byte != 0 && byte < 0x80) << at << " " << byte;
                bool ascii = false;
                EXPECT_EQ(textBeforeNul(text, ascii).size(), byte == 0 ? at : text.size()) << at << " " << byte;
                EXPECT_EQ(ascii, byte < 0x80) << at << " " << byte;
            }
        }
    }
}

}  // namespace
}  // namespace korvane::test
