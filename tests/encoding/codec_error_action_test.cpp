#include <gtest/gtest.h>

#include <string>

#include "common/host_codepage.h"
#include "encoding/unicode_codec.h"

namespace korvane::test {
namespace {

struct ActionCase {
    CodecErrorAction action;
    std::u16string decoded;  // of "a", an undecodable byte, "b"
    std::string encoded;     // of "a", an unencodable character, "b"
};

// Windows-1253 has no character at D2; Windows-1252 has no byte for Ł (U+0141).
const ActionCase kSingleByteCases[] = {
    {CodecErrorAction::Stop, u"a", "a"},
    {CodecErrorAction::Ignore, u"a\u00D2b", "aAb"},  // the byte as the character; the character's low byte
    {CodecErrorAction::Skip, u"ab", "ab"},
    {CodecErrorAction::Replace, u"a?b", "a#b"},
};

TEST(CodecErrorActions, SingleByteDecodeAndEncodeFollowTheAction) {
    const auto greek = createCodec(CodecKind::Windows1253);
    const auto western = createCodec(CodecKind::Windows1252);
    greek->decodeReplaceChar = u'?';
    western->encodeReplaceChar = '#';
    for (const ActionCase& c : kSingleByteCases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        greek->errorAction = c.action;
        western->errorAction = c.action;
        EXPECT_EQ(greek->decode(std::string_view("a\xD2" "b")), c.decoded);
        EXPECT_EQ(western->encode(u"aŁb"), c.encoded);
    }
}

TEST(CodecErrorActions, ExceptionCarriesThePositionAndKeepsWhatWasConverted) {
    const auto greek = createCodec(CodecKind::Windows1253);
    std::u16string decoded;
    try {
        greek->decode(std::string_view("ab\xD2z"), decoded);
        FAIL() << "no exception";
    } catch (const CodecError& e) {
        EXPECT_EQ(e.position(), 3u);
        EXPECT_STREQ(e.className(), "EUnicodeCodecException");
        EXPECT_STREQ(e.what(), "Invalid byte $D2 at position 3 for TWindows1253Codec");
    }
    EXPECT_EQ(decoded, u"ab");

    const auto western = createCodec(CodecKind::Windows1252);
    std::string encoded;
    try {
        western->encode(u"xŁ", encoded);
        FAIL() << "no exception";
    } catch (const CodecError& e) {
        EXPECT_EQ(e.position(), 2u);
        EXPECT_STREQ(e.what(), "Character U+0141 at position 2 cannot be encoded with TWindows1252Codec");
    }
    EXPECT_EQ(encoded, "x");
    EXPECT_EQ(western->errorAction, CodecErrorAction::Exception) << "the default action";
    EXPECT_EQ(western->decodeReplaceChar, u'\uFFFD');
    EXPECT_EQ(western->encodeReplaceChar, 0x20);
}

TEST(CodecErrorActions, SupplementaryCharacterIsOneUnencodableCharacter) {
    const auto western = createCodec(CodecKind::Windows1252);
    western->errorAction = CodecErrorAction::Replace;
    EXPECT_EQ(western->encode(u"a\U0001F600b"), "a b");
    western->errorAction = CodecErrorAction::Ignore;
    EXPECT_EQ(western->encode(u"a\U0001F600b"), std::string("a\0b", 3)) << "low byte of U+1F600";
}

TEST(CodecErrorActions, Utf8RejectsIllFormedBytesOneByOne) {
    const auto utf8 = createCodec(CodecKind::Utf8);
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
        utf8->errorAction = CodecErrorAction::Skip;
        EXPECT_EQ(utf8->decode(c.bytes), c.skipped);
        utf8->errorAction = CodecErrorAction::Ignore;
        EXPECT_EQ(utf8->decode(c.bytes), c.ignored);
    }
    utf8->errorAction = CodecErrorAction::Replace;
    EXPECT_EQ(utf8->decode(std::string_view("a\xFF" "b")), u"a\uFFFDb");
    EXPECT_EQ(utf8->encode(std::u16string(u"a") + char16_t(0xD800) + u"b"), "a\xEF\xBF\xBD" "b");
    utf8->errorAction = CodecErrorAction::Stop;
    EXPECT_EQ(utf8->encode(std::u16string(u"a") + char16_t(0xDC00) + u"b"), "a");
}

TEST(CodecErrorActions, Utf16OddLastByteIsTheOnlyDecodeError) {
    const auto le = createCodec(CodecKind::Utf16Le);
    le->errorAction = CodecErrorAction::Ignore;
    EXPECT_EQ(le->decode(std::string_view("A\0B", 3)), u"AB");
    le->errorAction = CodecErrorAction::Exception;
    EXPECT_THROW(le->decode(std::string_view("A\0B", 3)), CodecError);
    const std::u16string loneSurrogate(1, char16_t(0xD800));
    EXPECT_EQ(le->decode(le->encode(loneSurrogate)), loneSurrogate);
}

TEST(CodecErrorActions, LoaderInstancesTakeTheirSideOfTheSettings) {
    setHostCodePages(1250, 852);
    const auto source = createSourceCodec(CodecKind::Ibm852, CodecErrorAction::Replace, '?');
    const auto destination = createDestinationCodec(CodecKind::Windows1252, CodecErrorAction::Replace, '?');
    EXPECT_EQ(source->errorAction, CodecErrorAction::Replace);
    EXPECT_EQ(source->decodeReplaceChar, u'?');
    EXPECT_EQ(destination->encodeReplaceChar, '?');
    // A replacement byte above ASCII is read in the host's ANSI code page (here 1250: 0x8A is Š).
    EXPECT_EQ(createSourceCodec(CodecKind::Ibm852, CodecErrorAction::Replace, '\x8A')->decodeReplaceChar, u'Š');
    setHostCodePages(0, 0);
    EXPECT_THROW(createCodec(CodecKind::None), Exception);
}

}  // namespace
}  // namespace korvane::test
