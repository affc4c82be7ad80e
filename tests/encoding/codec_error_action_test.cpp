#include <gtest/gtest.h>

#include <string>

#include "common/host_codepage.h"
#include "encoding/unicode_codec.h"

namespace korvane::test {
namespace {

struct ActionCase {
    TCodecErrorAction action;
    std::u16string decoded;  // of "a", an undecodable byte, "b"
    std::string encoded;     // of "a", an unencodable character, "b"
};

// Windows-1253 has no character at D2; Windows-1252 has no byte for Ł (U+0141).
const ActionCase kSingleByteCases[] = {
    {eaStop, u"a", "a"},
    {eaIgnore, u"a\u00D2b", "aAb"},  // the byte as the character; the character's low byte
    {eaSkip, u"ab", "ab"},
    {eaReplace, u"a?b", "a#b"},
};

TEST(CodecErrorActions, SingleByteDecodeAndEncodeFollowTheAction) {
    const auto greek = createCodec(TCodecKind::TWindows1253Codec);
    const auto western = createCodec(TCodecKind::TWindows1252Codec);
    greek->DecodeReplaceChar = u'?';
    western->EncodeReplaceChar = '#';
    for (const ActionCase& c : kSingleByteCases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        greek->ErrorAction = c.action;
        western->ErrorAction = c.action;
        EXPECT_EQ(greek->Decode(std::string_view("a\xD2" "b")), c.decoded);
        EXPECT_EQ(western->Encode(u"aŁb"), c.encoded);
    }
}

TEST(CodecErrorActions, ExceptionCarriesThePositionAndKeepsWhatWasConverted) {
    const auto greek = createCodec(TCodecKind::TWindows1253Codec);
    std::u16string decoded;
    try {
        greek->Decode(std::string_view("ab\xD2z"), decoded);
        FAIL() << "no exception";
    } catch (const EUnicodeCodecException& e) {
        EXPECT_EQ(e.Position(), 3u);
        EXPECT_STREQ(e.className(), "EUnicodeCodecException");
        EXPECT_STREQ(e.what(), "Invalid byte $D2 at position 3 for TWindows1253Codec");
    }
    EXPECT_EQ(decoded, u"ab");

    const auto western = createCodec(TCodecKind::TWindows1252Codec);
    std::string encoded;
    try {
        western->Encode(u"xŁ", encoded);
        FAIL() << "no exception";
    } catch (const EUnicodeCodecException& e) {
        EXPECT_EQ(e.Position(), 2u);
        EXPECT_STREQ(e.what(), "Character U+0141 at position 2 cannot be encoded with TWindows1252Codec");
    }
    EXPECT_EQ(encoded, "x");
    EXPECT_EQ(western->ErrorAction, eaException) << "the default action";
    EXPECT_EQ(western->DecodeReplaceChar, u'\uFFFD');
    EXPECT_EQ(western->EncodeReplaceChar, 0x20);
}

TEST(CodecErrorActions, SupplementaryCharacterIsOneUnencodableCharacter) {
    const auto western = createCodec(TCodecKind::TWindows1252Codec);
    western->ErrorAction = eaReplace;
    EXPECT_EQ(western->Encode(u"a\U0001F600b"), "a b");
    western->ErrorAction = eaIgnore;
    EXPECT_EQ(western->Encode(u"a\U0001F600b"), std::string("a\0b", 3)) << "low byte of U+1F600";
}

TEST(CodecErrorActions, Utf8RejectsIllFormedBytesOneByOne) {
    const auto utf8 = createCodec(TCodecKind::TUTF8Codec);
    const struct {
        std::string_view bytes;
        std::u16string skipped;
        std::u16string ignored;
    } cases[] = {
        {"\xC0\x80x", u"x", u"\u00C0\u0080x"},             // overlong
        {"\xED\xA0\x80", u"", u"\u00ED\u00A0\u0080"},      // encoded surrogate
        {"a\xE2\x82", u"a", u"a\u00E2\u0082"},             // cut short
        {"\xF4\x90\x80\x80", u"", u"\u00F4\u0090\u0080\u0080"},  // above U+10FFFF
        {"\xE2\x82\xAC", u"€", u"€"},                      // well formed
    };
    for (const auto& c : cases) {
        utf8->ErrorAction = eaSkip;
        EXPECT_EQ(utf8->Decode(c.bytes), c.skipped);
        utf8->ErrorAction = eaIgnore;
        EXPECT_EQ(utf8->Decode(c.bytes), c.ignored);
    }
    utf8->ErrorAction = eaReplace;
    EXPECT_EQ(utf8->Decode(std::string_view("a\xFF" "b")), u"a\uFFFDb");
    EXPECT_EQ(utf8->Encode(std::u16string(u"a") + char16_t(0xD800) + u"b"), "a\xEF\xBF\xBD" "b");
    utf8->ErrorAction = eaStop;
    EXPECT_EQ(utf8->Encode(std::u16string(u"a") + char16_t(0xDC00) + u"b"), "a");
}

TEST(CodecErrorActions, Utf16OddLastByteIsTheOnlyDecodeError) {
    const auto le = createCodec(TCodecKind::TUTF16LECodec);
    le->ErrorAction = eaIgnore;
    EXPECT_EQ(le->Decode(std::string_view("A\0B", 3)), u"AB");
    le->ErrorAction = eaException;
    EXPECT_THROW(le->Decode(std::string_view("A\0B", 3)), EUnicodeCodecException);
    const std::u16string loneSurrogate(1, char16_t(0xD800));
    EXPECT_EQ(le->Decode(le->Encode(loneSurrogate)), loneSurrogate);
}

TEST(CodecErrorActions, LoaderInstancesTakeTheirSideOfTheSettings) {
    setHostCodePages(1250, 852);
    const auto source = createSourceCodec(TCodecKind::TIBM852Codec, eaReplace, '?');
    const auto destination = createDestinationCodec(TCodecKind::TWindows1252Codec, eaReplace, '?');
    EXPECT_EQ(source->ErrorAction, eaReplace);
    EXPECT_EQ(source->DecodeReplaceChar, u'?');
    EXPECT_EQ(destination->EncodeReplaceChar, '?');
    // A replacement byte above ASCII is read in the host's ANSI code page (here 1250: 0x8A is Š).
    EXPECT_EQ(createSourceCodec(TCodecKind::TIBM852Codec, eaReplace, '\x8A')->DecodeReplaceChar, u'Š');
    setHostCodePages(0, 0);
    EXPECT_THROW(createCodec(TCodecKind::None), Exception);
}

}  // namespace
}  // namespace korvane::test
