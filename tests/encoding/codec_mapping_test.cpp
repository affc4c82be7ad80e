// The codecs against the conversion library's own mapping, and the own tables against
// their published definitions.
#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <algorithm>
#include <string>

#include "encoding/codec_aliases.h"
#include "encoding/own_code_pages.h"
#include "encoding/single_byte_table.h"
#include "encoding/unicode_codec.h"

namespace korvane::test {
namespace {

// The library's converter with errors reported instead of substituted.
class StrictIcu {
public:
    explicit StrictIcu(std::string_view name) {
        UErrorCode status = U_ZERO_ERROR;
        converter_ = ucnv_open(std::string(name).c_str(), &status);
        ucnv_setToUCallBack(converter_, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        ucnv_setFromUCallBack(converter_, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    }
    ~StrictIcu() { ucnv_close(converter_); }
    bool ok() const { return converter_ != nullptr; }

    bool toUnicode(std::string_view bytes, std::u16string& out) {
        out.assign(bytes.size() * 2 + 4, u'\0');
        UErrorCode status = U_ZERO_ERROR;
        ucnv_resetToUnicode(converter_);
        const int32_t n = ucnv_toUChars(converter_, out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                                        static_cast<int32_t>(bytes.size()), &status);
        out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(n) : 0);
        return U_SUCCESS(status);
    }
    bool fromUnicode(std::u16string_view text, std::string& out) {
        out.assign(text.size() * 4 + 4, '\0');
        UErrorCode status = U_ZERO_ERROR;
        ucnv_resetFromUnicode(converter_);
        const int32_t n = ucnv_fromUChars(converter_, out.data(), static_cast<int32_t>(out.size()), text.data(),
                                          static_cast<int32_t>(text.size()), &status);
        out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(n) : 0);
        return U_SUCCESS(status);
    }

private:
    UConverter* converter_ = nullptr;
};

// The library moves three PC control codes around; the codecs keep them in place.
bool isPcControlByte(unsigned byte) { return byte == 0x1A || byte == 0x1C || byte == 0x7F; }

TEST(SingleByteCodecs, EveryByteMapsAsTheLibraryMapsIt) {
    int kindsChecked = 0;
    for (const CodecAlias& alias : codecAliases()) {
        const std::string_view icuName = icuConverterName(alias.kind);
        if (icuName.empty()) continue;
        SCOPED_TRACE(std::string(alias.name));
        StrictIcu icu(icuName);
        ASSERT_TRUE(icu.ok());
        const auto codec = createCodec(alias.kind);
        codec->errorAction = CodecErrorAction::Skip;
        ++kindsChecked;
        int defined = 0;
        for (unsigned b = 0; b < 256; ++b) {
            const std::string byte(1, static_cast<char>(b));
            std::u16string expected;
            const bool icuDecodes = icu.toUnicode(byte, expected);
            const std::u16string decoded = codec->decode(byte);
            if (!icuDecodes) {
                EXPECT_TRUE(decoded.empty()) << "byte " << b << " has no character";
                continue;
            }
            ++defined;
            if (isPcControlByte(b) && expected != std::u16string(1, static_cast<char16_t>(b))) {
                EXPECT_EQ(decoded, std::u16string(1, static_cast<char16_t>(b))) << "byte " << b;
                EXPECT_EQ(codec->encode(decoded), byte);
                continue;
            }
            EXPECT_EQ(decoded, expected) << "byte " << b;
            std::string icuBack;
            ASSERT_TRUE(icu.fromUnicode(expected, icuBack)) << "byte " << b;
            EXPECT_EQ(codec->encode(decoded), icuBack) << "byte " << b;
        }
        EXPECT_GE(defined, 128);
    }
    EXPECT_EQ(kindsChecked, 33);  // all 38 but the two own tables and the three Unicode forms
}

TEST(SingleByteCodecs, OwnTablesFollowTheirPublishedDefinitions) {
    StrictIcu pc("ibm-437"), macRoman("macintosh");
    ASSERT_TRUE(pc.ok() && macRoman.ok());
    const CodePageTable& kamenicky = *ownCodePageTable(kKamenickyCodePage);
    const CodePageTable& icelandic = *ownCodePageTable(kMacIcelandicCodePage);
    const CodePageTable& mazovia = *ownCodePageTable(kMazoviaCodePage);
    EXPECT_EQ(ownCodePageTable(1250), nullptr);

    // Kamenicky: the Czech and Slovak letters in 80..AF, the PC set from B0 on.
    EXPECT_EQ(kamenicky[0x80], u'Č');
    EXPECT_EQ(kamenicky[0x87], u'č');
    EXPECT_EQ(kamenicky[0x9B], u'Š');
    EXPECT_EQ(kamenicky[0xA6], u'Ů');
    EXPECT_EQ(kamenicky[0xAD], u'§');
    // Mac Icelandic: Mac OS Roman but for six letters.
    const std::u16string icelandicLetters = u"ÝÐðÞþý";
    const unsigned icelandicBytes[] = {0xA0, 0xDC, 0xDD, 0xDE, 0xDF, 0xE0};
    // Mazovia: the PC set with the Polish letters.
    EXPECT_EQ(mazovia[0x86], u'ą');
    EXPECT_EQ(mazovia[0x9C], u'Ł');
    EXPECT_EQ(mazovia[0xA7], u'ż');

    for (unsigned b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        std::u16string pcChar, romanChar;
        ASSERT_TRUE(pc.toUnicode(byte, pcChar) && macRoman.toUnicode(byte, romanChar));
        if (b < 0x80) {
            EXPECT_EQ(kamenicky[b], b);
            EXPECT_EQ(icelandic[b], b);
            EXPECT_EQ(mazovia[b], b);
            continue;
        }
        if (b >= 0xB0) {
            EXPECT_EQ(kamenicky[b], pcChar[0]) << b;
        }
        const auto* special = std::find(std::begin(icelandicBytes), std::end(icelandicBytes), b);
        if (special == std::end(icelandicBytes)) {
            EXPECT_EQ(icelandic[b], romanChar[0]) << b;
        } else {
            EXPECT_EQ(icelandic[b], icelandicLetters[static_cast<std::size_t>(special - icelandicBytes)]);
        }
    }
}

TEST(SingleByteCodecs, OwnTableCodecsRoundTripAllBytes) {
    for (CodecKind kind : {CodecKind::Ibm895, CodecKind::MacIcelandic}) {
        SCOPED_TRACE(std::string(codecKindName(kind)));
        const auto codec = createCodec(kind);
        std::string all;
        for (unsigned b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
        const std::u16string text = codec->decode(all);
        ASSERT_EQ(text.size(), 256u);
        EXPECT_EQ(codec->encode(text), all);
    }
}

TEST(UnicodeCodecs, AgreeWithTheLibraryOnEveryPlane) {
    const std::u16string text = u"Aé€ЖŁ\u0E01\u4E2D\U0001F600\U0010FFFD\u0000z";
    const struct {
        CodecKind kind;
        const char* icuName;
    } cases[] = {
        {CodecKind::Utf8, "UTF-8"},
        {CodecKind::Utf16Le, "UTF-16LE"},
        {CodecKind::Utf16Be, "UTF-16BE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icuName);
        StrictIcu icu(c.icuName);
        std::string icuBytes;
        ASSERT_TRUE(icu.fromUnicode(text, icuBytes));
        const auto codec = createCodec(c.kind);
        EXPECT_EQ(codec->encode(text), icuBytes);
        EXPECT_EQ(codec->decode(icuBytes), text);
    }
}

}  // namespace
}  // namespace korvane::test
