#include <gtest/gtest.h>

#include <QLocale>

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

// Whole seconds count: a load of 15 s does not read as 35 msec.
TEST(LoadTime, ShowsTheWholeTimeInMilliseconds) {
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(loadTimeText(0), "0 msec");
    EXPECT_EQ(loadTimeText(7), "7 msec");
    EXPECT_EQ(loadTimeText(1250), "1,250 msec");
    EXPECT_EQ(loadTimeText(15035), "15,035 msec");
    EXPECT_EQ(loadTimeText(-3), "0 msec");
    QLocale::setDefault(before);
}

// The field list gives what the header declares, decimals of numbers included.
TEST(FieldLength, IsTheFieldsBytesWithTheNumbersDecimals) {
    struct Case {
        char type;
        int length;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        {'N', 10, 2, "10.2"}, {'F', 20, 4, "20.4"}, {'N', 8, 0, "8"}, {'D', 8, 0, "8"},
        {'L', 1, 0, "1"},     {'M', 10, 0, "10"},   {'M', 4, 0, "4"}, {'C', 30, 0, "30"},
        {'B', 8, 2, "8"},  // a binary double's decimals are a display hint, not part of its length
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dbaseFieldLengthText(c.type, c.length, c.decimals), c.expected) << c.type << " " << c.length;
    }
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
    EXPECT_EQ(messages::tableCountText(0), QStringLiteral("0 tables"));
    EXPECT_EQ(messages::tableCountText(1), QStringLiteral("1 table"));
    EXPECT_EQ(messages::tableCountText(3), QStringLiteral("3 tables"));
}

}  // namespace
}  // namespace korvane::test
