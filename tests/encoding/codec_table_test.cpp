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
    std::set<CodecKind> kinds;
    std::vector<std::string_view> menuGroups;
    for (const CodecAlias& alias : aliases) {
        kinds.insert(alias.kind);
        if (menuGroups.empty() || menuGroups.back() != alias.menuGroup) menuGroups.push_back(alias.menuGroup);
    }
    EXPECT_EQ(kinds.size(), 38u);
    EXPECT_EQ(kinds.count(CodecKind::None), 0u);
    EXPECT_EQ(menuGroups, (std::vector<std::string_view>{"West European", "East European", "SE & Asian",
                                                         "Middle Eastern", "Unicode"}));

    EXPECT_EQ(codecCaption(aliases[0]), "Western (ISO-8859-1)");
    EXPECT_EQ(codecCaption(aliases[17]), "Central European/Czech (CP-985/Kamenicky)");
    EXPECT_EQ(aliases[17].kind, CodecKind::Ibm895);
    EXPECT_EQ(aliases[23].kind, CodecKind::Ibm866);
    EXPECT_EQ(codecCaption(aliases[37]), "Unicode (UTF-16 Big Endian)");
    EXPECT_EQ(codecKindName(aliases[9].kind), "TMacIcelandicCodec");
}

TEST(CodecTable, NamesAndActionsConvertBothWays) {
    for (const CodecAlias& alias : codecAliases()) {
        EXPECT_EQ(codecKindFromName(codecKindName(alias.kind)), alias.kind);
    }
    EXPECT_FALSE(codecKindFromName("TNoSuchCodec").has_value());
    for (CodecErrorAction action : {CodecErrorAction::Exception, CodecErrorAction::Stop, CodecErrorAction::Ignore, CodecErrorAction::Skip, CodecErrorAction::Replace}) {
        EXPECT_EQ(codecErrorActionFromName(codecErrorActionName(action)), action);
    }
    EXPECT_EQ(codecErrorActionName(CodecErrorAction::Replace), "eaReplace");
    EXPECT_EQ(static_cast<int>(CodecErrorAction::Skip), 3);
}

TEST(CodecTable, SystemDefaultFollowsTheAnsiCodePage) {
    const struct {
        int codePage;
        CodecKind kind;
        std::string_view name;
        bool nameInTable;
    } cases[] = {
        {1252, CodecKind::Windows1252, "windows-1252", true},
        {1250, CodecKind::Windows1250, "windows-1250", true},
        {1257, CodecKind::Windows1257, "windows-1257", true},
        {874, CodecKind::Windows874, "cp874", false},  // the table names it "Windows-874"
        {932, CodecKind::None, "cp932", false},
        {1200, CodecKind::None, "ISO-10646-UCS-2", false},
        {437, CodecKind::None, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(systemDefaultCodecKind(c.codePage), c.kind);
        EXPECT_EQ(systemDefaultCodecName(c.codePage), c.name);
        const CodecAlias* alias = findCodecAliasByName(c.name);
        EXPECT_EQ(alias != nullptr, c.nameInTable);
        if (alias) {
            EXPECT_EQ(alias->kind, c.kind);
        }
    }
}

}  // namespace
}  // namespace korvane::test
