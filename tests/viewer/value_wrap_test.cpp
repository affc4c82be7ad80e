/*
 * Checks where a long value is broken into lines and how it is cut when the lines run out, with
 * widths measured in the application's own font.
 */
#include <QApplication>
#include <QFontMetrics>
#include <QStringList>

#include "viewer/value_wrap.h"
#include "viewer_fixture.h"

namespace korvane::test {
namespace {

// Widths are given as the width of a text, so that the cases hold in any font.
TEST(ValueWrap, BreaksBetweenWordsAndAfterDelimitersNotInsideWords) {
    // The same metrics measure the widths and do the wrapping; with two fonts the expected breaks
    // would not hold.
    const QFontMetrics metrics(QApplication::font());
    const struct {
        QString text;
        QString widthOf;  // the line width: this text's
        int maxLines;
        QStringList lines;
    } cases[] = {
        {QStringLiteral("fits as it is"), QStringLiteral("fits as it is"), 5, {QStringLiteral("fits as it is")}},
        {QStringLiteral("Paradox 7 table with index"), QStringLiteral("Paradox 7 table"), 5,
         {QStringLiteral("Paradox 7 table"), QStringLiteral("with index")}},
        {QStringLiteral("/home/user/tables/biolife.db"), QStringLiteral("/home/user/"), 5,
         {QStringLiteral("/home/user/"), QStringLiteral("tables/"), QStringLiteral("biolife.db")}},
        {QStringLiteral("Western (Windows-1252)"), QStringLiteral("Western (Windows-"), 5,
         {QStringLiteral("Western (Windows-"), QStringLiteral("1252)")}},
        // Only a word wider than a line breaks inside.
        {QStringLiteral("ab abcdefgh"), QStringLiteral("abcd"), 5,
         {QStringLiteral("ab"), QStringLiteral("abcd"), QStringLiteral("efgh")}},
    };
    // The result is one string with line feeds, split here for comparison. A space at a break is
    // dropped, as in "Paradox 7 table" and "with index", while a slash or hyphen stays at the end
    // of its line. None of the cases reaches its limit of five lines, so none is cut.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const int width = metrics.horizontalAdvance(c.widthOf);
        EXPECT_EQ(wrapValueText(c.text, metrics, width, c.maxLines).split(QLatin1Char('\n')), c.lines);
    }
}

// Eight words at two to a line would need four lines, but only two are allowed. The last line has
// to give up text for the ellipsis, as it too must stay within the width.
TEST(ValueWrap, LinesPastTheLastEndInAnEllipsis) {
    const QFontMetrics metrics(QApplication::font());
    const int width = metrics.horizontalAdvance(QStringLiteral("word word"));
    const QStringList lines =
        wrapValueText(QStringLiteral("word word word word word word word word"), metrics, width, 2).split(QLatin1Char('\n'));
    // An ASSERT, because the checks below index both lines.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("word word"));
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026))) << lines[1].toStdString();
    for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), width);
}

}  // namespace
}  // namespace korvane::test
