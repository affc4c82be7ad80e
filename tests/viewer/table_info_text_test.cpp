#include <gtest/gtest.h>

#include "viewer/table_info_text.h"
#include "viewer/viewer_messages.h"

namespace korvane::test {
namespace {

using namespace viewer;

TEST(FieldTypeCaption, UsesTheFieldListNames) {
    const std::pair<FieldType, const char*> cases[] = {
        {FieldType::Unknown, "Unknown"},   {FieldType::String, "String"},     {FieldType::Smallint, "SmallInt"},
        {FieldType::Integer, "Integer"},   {FieldType::Boolean, "Boolean"},   {FieldType::Float, "Float"},
        {FieldType::Currency, "Currency"}, {FieldType::BCD, "BCD"},           {FieldType::Date, "Date"},
        {FieldType::Time, "Time"},         {FieldType::DateTime, "DateTime"}, {FieldType::Bytes, "Bytes"},
        {FieldType::VarBytes, "VarBytes"}, {FieldType::AutoInc, "AutoInc"},   {FieldType::Blob, "Blob"},
        {FieldType::Memo, "Memo"},         {FieldType::Graphic, "Graphic"},   {FieldType::FmtMemo, "FmtMemo"},
        {FieldType::ParadoxOle, "ParadoxOle"}, {FieldType::DBaseOle, "dBaseOle"}, {FieldType::Largeint, "LargeInt"},
    };
    for (const auto& [type, caption] : cases) EXPECT_EQ(fieldTypeCaption(type), caption) << static_cast<int>(type);
}

TEST(ParadoxLevel, CaptionsAndProtection) {
    EXPECT_EQ(paradoxLevelCaption(1), "Paradox 3.0");
    EXPECT_EQ(paradoxLevelCaption(2), "Paradox 3.5");
    EXPECT_EQ(paradoxLevelCaption(3), "Paradox 4.0");
    EXPECT_EQ(paradoxLevelCaption(4), "Paradox 5.0 for Windows");
    EXPECT_EQ(paradoxLevelCaption(5), "Paradox 7.0");

    struct Case {
        int level;
        std::uint32_t word1, word2;
        bool protectedTable;
    };
    const Case cases[] = {
        {1, 0, 0, false},          {1, 1, 0, true},           {2, 0xFF00FF00u, 0, true},
        {3, 0xFF00FF00u, 7, true}, {4, 0xFF00FF00u, 0, false}, {5, 1, 7, false},
        {5, 0, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(paradoxTableProtected(c.level, c.word1, c.word2), c.protectedTable)
            << "level " << c.level << " words " << c.word1 << "/" << c.word2;
    }
}

TEST(LoadTime, ShowsOnlyTheMillisecondsPart) {
    EXPECT_EQ(loadTimeText(0), "0 msec");
    EXPECT_EQ(loadTimeText(7), "7 msec");
    EXPECT_EQ(loadTimeText(1250), "250 msec");
    EXPECT_EQ(loadTimeText(3000), "0 msec");
}

TEST(DetailPageWidth, FollowsTheWindowWidthUpTo450) {
    EXPECT_EQ(detailPageWidth(1000, 266), 450);
    EXPECT_EQ(detailPageWidth(600, 266), 334);
    EXPECT_EQ(detailPageWidth(530, 300), 264);
    EXPECT_EQ(detailPageWidth(716, 266), 450);
    EXPECT_EQ(detailPageWidth(529, 300), 300);
}

TEST(ViewerMessages, UnsupportedTableAndCount) {
    EXPECT_EQ(messages::unsupportedTableText(QStringLiteral("/t/x.db")),
              QStringLiteral("/t/x.db\n\nUnsupported database file."));
    EXPECT_EQ(messages::tableCountText(1), QStringLiteral("1 tables"));
    EXPECT_EQ(messages::tableCountText(3), QStringLiteral("3 tables"));
}

}  // namespace
}  // namespace korvane::test
