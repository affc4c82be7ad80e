#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "encoding/codec_aliases.h"
#include "encoding/codec_kind.h"

namespace korvane::test {
namespace {

TEST(CodecTable, HoldsEveryKindOnceInMenuOrder) {
    const auto aliases = codecAliases();
    ASSERT_EQ(aliases.size(), 38u);
    std::set<TCodecKind> kinds;
    std::vector<std::string_view> menuGroups;
    for (const TCodecAlias& alias : aliases) {
        kinds.insert(alias.kind);
        if (menuGroups.empty() || menuGroups.back() != alias.menuGroup) menuGroups.push_back(alias.menuGroup);
    }
    EXPECT_EQ(kinds.size(), 38u);
    EXPECT_EQ(kinds.count(TCodecKind::None), 0u);
    EXPECT_EQ(menuGroups, (std::vector<std::string_view>{"West European", "East European", "SE & Asian",
                                                         "Middle Eastern", "Unicode"}));

    EXPECT_EQ(codecCaption(aliases[0]), "Western (ISO-8859-1)");
    EXPECT_EQ(codecCaption(aliases[17]), "Central European/Czech (CP-985/Kamenicky)");
    EXPECT_EQ(aliases[17].kind, TCodecKind::TIBM895Codec);
    EXPECT_EQ(aliases[23].kind, TCodecKind::TIBM866Codec);
    EXPECT_EQ(codecCaption(aliases[37]), "Unicode (UTF-16 Big Endian)");
    EXPECT_EQ(codecKindName(aliases[9].kind), "TMacIcelandicCodec");
}

TEST(CodecTable, NamesAndActionsConvertBothWays) {
    for (const TCodecAlias& alias : codecAliases()) {
        EXPECT_EQ(codecKindFromName(codecKindName(alias.kind)), alias.kind);
    }
    EXPECT_FALSE(codecKindFromName("TNoSuchCodec").has_value());
    for (TCodecErrorAction action : {eaException, eaStop, eaIgnore, eaSkip, eaReplace}) {
        EXPECT_EQ(codecErrorActionFromName(codecErrorActionName(action)), action);
    }
    EXPECT_EQ(codecErrorActionName(eaReplace), "eaReplace");
    EXPECT_EQ(static_cast<int>(eaSkip), 3);
}

TEST(CodecTable, SystemDefaultFollowsTheAnsiCodePage) {
    const struct {
        int codePage;
        TCodecKind kind;
        std::string_view name;
        bool nameInTable;
    } cases[] = {
        {1252, TCodecKind::TWindows1252Codec, "windows-1252", true},
        {1250, TCodecKind::TWindows1250Codec, "windows-1250", true},
        {1257, TCodecKind::TWindows1257Codec, "windows-1257", true},
        {874, TCodecKind::TWindows874Codec, "cp874", false},  // the table names it "Windows-874"
        {932, TCodecKind::None, "cp932", false},
        {1200, TCodecKind::None, "ISO-10646-UCS-2", false},
        {437, TCodecKind::None, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(systemDefaultCodecKind(c.codePage), c.kind);
        EXPECT_EQ(systemDefaultCodecName(c.codePage), c.name);
        const TCodecAlias* alias = findCodecAliasByName(c.name);
        EXPECT_EQ(alias != nullptr, c.nameInTable);
        if (alias) {
            EXPECT_EQ(alias->kind, c.kind);
        }
    }
}

}  // namespace
}  // namespace korvane::test
