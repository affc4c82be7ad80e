#include <gtest/gtest.h>

#include <sstream>

#include "app/web_addresses.h"
#include "batch/console_writer.h"

namespace korvane::test {
namespace {

constexpr const char* kUsageText =
    "Usage: korvane [-VL] [-q] [-o file/directory] [-i file/directory] [-f html,text,excel,xml,csv,xlsx,sqlite,pgsql]\n"
    "Commands:\n"
    "  -V    display version number             -L    display software license\n"
    "Options:\n"
    "  -q    be quiet                           -e    exit on finishing\n"
    "  -i    input directory/file               -o    output directory/file\n"
    "  -f    output format; html=default        -j    tables at once; 0=one per core\n"
    "  -s    source code page, name or number   -d    detect unstated code pages\n"
    "  -r    subfolders too, mirrored in output -k    check tables, export nothing\n";

struct PlainConsole {
    std::ostringstream out;
    ConsoleDriver driver{out, false, false};
};

struct ColourTerminal {
    std::ostringstream out;
    ConsoleDriver driver{out, true, true};
};

TEST(ConsoleUsage, PrintsTheUsageLinesWithSwitchesInTheirColumns) {
    PlainConsole c;
    ConsoleWriter console(false, c.driver);
    console.usage();
    EXPECT_EQ(c.out.str(), kUsageText);

    std::istringstream lines(c.out.str());
    std::string line;
    for (int i = 0; std::getline(lines, line); ++i) {
        if (line.rfind("  -", 0) != 0) continue;
        SCOPED_TRACE(line);
        EXPECT_EQ(line.find_first_not_of(' '), 2u);          // switch in columns 3-4
        EXPECT_NE(line[8], ' ');                              // description from column 9
        EXPECT_EQ(line.substr(4, 4), "    ");
        if (line.size() > 43) {
            EXPECT_EQ(line[43], '-');                         // second switch in columns 44-45
            EXPECT_EQ(line.substr(45, 4), "    ");
            EXPECT_NE(line[49], ' ');                         // its description from column 50
        }
        EXPECT_EQ(line.find('\t'), std::string::npos);
    }
}

TEST(ConsoleUsage, ColoursHeadingsYellowAndLinesLightGrey) {
    ColourTerminal c;
    ConsoleWriter console(false, c.driver);
    console.usage();
    const std::string text = c.out.str();
    EXPECT_EQ(text.rfind("\x1b[37mUsage: korvane", 0), 0u);
    EXPECT_NE(text.find("\x1b[93mCommands:\n\x1b[37m  -V"), std::string::npos);
    EXPECT_NE(text.find("\x1b[93mOptions:\n\x1b[37m  -q"), std::string::npos);
}

TEST(ConsoleFooter, LinksToTheBuildsAddressesAndLeavesTheLastRowOpen) {
    PlainConsole c;
    ConsoleWriter console(false, c.driver);
    console.footer();
    const WebAddresses addresses = webAddresses();
    const std::string links =
        addresses.site.empty()
            ? std::string()
            : "Please support us by linking " + std::string(addresses.site) +
                  (addresses.developmentPage.empty() ? std::string() : " or " + std::string(addresses.developmentPage));
    EXPECT_EQ(c.out.str(), "\n\n" + links);
    EXPECT_EQ(c.out.str().find("github.com/korvane"), std::string::npos) << "nobody here owns that page";
    EXPECT_EQ(c.driver.cursorColumn() > 1, !links.empty());
}

struct CategoryCase {
    const char* category;
    int colourPassed;
    const char* expectedEscape;
};

class ConsoleCategory : public ::testing::TestWithParam<CategoryCase> {};

TEST_P(ConsoleCategory, SelectsTheColour) {
    ColourTerminal c;
    ConsoleWriter console(false, c.driver);
    console.msg("x", GetParam().category, false, GetParam().colourPassed);
    EXPECT_EQ(c.out.str(), std::string(GetParam().expectedEscape) + "x");
}

INSTANTIATE_TEST_SUITE_P(Categories, ConsoleCategory,
                         ::testing::Values(CategoryCase{"default", 15, "\x1b[32m"},   // 2 green
                                           CategoryCase{"error", 2, "\x1b[31m"},      // 4 red
                                           CategoryCase{"complete", 2, "\x1b[94m"},   // 9 bright blue
                                           CategoryCase{"info", 2, "\x1b[36m"},       // 3 cyan
                                           CategoryCase{"mycolor", 14, "\x1b[93m"},   // yellow
                                           CategoryCase{"nocategory", 10, "\x1b[92m"},
                                           CategoryCase{"nocategory", 15, "\x1b[97m"},
                                           CategoryCase{"Default", 7, "\x1b[37m"},    // case matters
                                           CategoryCase{"nocategory", 0x4E, "\x1b[93m"}));  // background bits dropped

TEST(ConsoleMsg, RepeatsNoEscapeWhileTheColourStaysAndNoneWhenNotColouring) {
    ColourTerminal colourful;
    ConsoleWriter console(false, colourful.driver);
    console.msg("a", "info", true);
    console.msg("b", "info", false);
    console.msg("", "error", true);
    EXPECT_EQ(colourful.out.str(), "\x1b[36ma\nb\x1b[31m\n");

    PlainConsole plain;
    ConsoleWriter plainConsole(false, plain.driver);
    plainConsole.msg("a", "error", true);
    plainConsole.msg("", "default", true);
    EXPECT_EQ(plain.out.str(), "a\n\n");
}

TEST(ConsoleMsg, QuietPrintsNothingButErrorsAndDirectColourStillApplies) {
    ColourTerminal c;
    ColourTerminal errors;
    ConsoleWriter console(true, c.driver, errors.driver);
    c.driver.setTextColour(colour::green);
    console.msg("hidden", "info", true);
    console.msg("shown", "error", true);
    console.usage();
    console.footer();
    EXPECT_EQ(c.out.str(), "");
    EXPECT_EQ(errors.out.str(), "\x1b[31mshown\n");
    EXPECT_EQ(c.driver.textColour(), colour::green);
    c.driver.write("direct");
    EXPECT_EQ(c.out.str(), "\x1b[32mdirect");
}

TEST(ConsoleDriver, CloseRestoresTheColourAndEndsAnOpenRow) {
    ColourTerminal c;
    c.driver.open();
    c.driver.setTextColour(colour::red);
    c.driver.write("open row");
    c.driver.close();
    EXPECT_EQ(c.out.str(), "\x1b[31mopen row\x1b[0m\n");

    PlainConsole untouched;
    untouched.driver.open();
    untouched.driver.close();
    EXPECT_EQ(untouched.out.str(), "");
}

TEST(ConsoleDriver, CountsColumnsInCharactersNotBytes) {
    PlainConsole c;
    c.driver.write("ab\ncd\xC3\xA9");
    EXPECT_EQ(c.driver.cursorColumn(), 4);
}

// What a loader does per record: back to the start, then the pieces of its line.
void showProgress(ProgressLine& line, int n, int total) {
    line.restart();
    line.write(colour::lightGrey, std::to_string(n));
    line.write(colour::green, " of " + std::to_string(total) + " records, ");
}

TEST(ProgressLine, RewritesInPlaceOnATerminalFromTheRememberedColumn) {
    std::ostringstream out;
    ConsoleDriver driver(out, true, false);
    driver.write("Load: ");
    ProgressLine line(driver);
    showProgress(line, 1, 2);
    showProgress(line, 2, 2);
    line.finish();
    EXPECT_EQ(out.str(), "Load: \r\x1b[6C\x1b[K1 of 2 records, \r\x1b[6C\x1b[K2 of 2 records, ");
}

TEST(ProgressLine, WritesOnlyTheFinalTextWhenNotATerminal) {
    PlainConsole c;
    c.driver.write("Load: ");
    ProgressLine line(c.driver);
    for (int n = 1; n <= 3; ++n) showProgress(line, n, 3);
    EXPECT_EQ(c.out.str(), "Load: ");
    line.finish();
    EXPECT_EQ(c.out.str(), "Load: 3 of 3 records, ");
}

}  // namespace
}  // namespace korvane::test
