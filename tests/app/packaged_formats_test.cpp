#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "export/export_formats.h"
#include "support/files.h"
#include "support/program_run.h"

// The shell completion and the manual page are static text shipped beside the program: they
// must offer and describe exactly the export formats the program has.
namespace korvane::test {
namespace {

std::string sourceFile(const std::string& relative) { return std::string(KORVANE_SOURCE_DIR) + "/" + relative; }

std::vector<std::string> registryNames() {
    std::vector<std::string> names;
    for (const ExportFormatInfo& format : exportFormats()) names.emplace_back(format.name);
    return names;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The manual page's FORMATS section, from its heading to the paragraph after the list.
std::vector<std::string> formatsSection() {
    const std::vector<std::string> lines = linesOf(readFile(sourceFile("packaging/korvane.1")));
    std::vector<std::string> section;
    bool inside = false;
    for (const std::string& line : lines) {
        if (line == ".SH FORMATS") inside = true;
        else if (inside && line.rfind(".SH ", 0) == 0) break;
        if (inside) section.push_back(line);
    }
    return section;
}

TEST(PackagedFormats, TheCompletionOffersEveryFormatInTheUsagesOrder) {
    const CommandResult offered = runCommand(
        "bash -c 'compopt() { :; }; source \"$1\"; COMP_WORDS=(\"$2\" -f \"\"); COMP_CWORD=2; "
        "_korvane \"$2\" \"\" -f; printf \"%s\\n\" \"${COMPREPLY[@]}\"' completion '" +
        sourceFile("packaging/korvane.bash-completion") + "' '" + std::string(KORVANE_BINARY) + "'");
    ASSERT_EQ(offered.exitCode, 0);
    EXPECT_EQ(linesOf(offered.output), registryNames());
}

// One ".TP" / ".B name" paragraph per format, in the registry's order, each naming the
// format's file extension first.
TEST(PackagedFormats, TheManualPageDescribesEveryFormatWithItsExtension) {
    const std::vector<std::string> section = formatsSection();
    ASSERT_FALSE(section.empty());
    std::vector<std::string> names;
    std::map<std::string, std::string> extensions;  // the first ".IR .ext" of each paragraph
    for (std::size_t i = 0; i + 1 < section.size(); ++i) {
        if (section[i] == ".PP") break;
        if (section[i] == ".TP" && section[i + 1].rfind(".B ", 0) == 0) names.push_back(section[i + 1].substr(3));
        if (!names.empty() && section[i].rfind(".IR .", 0) == 0 && !extensions.contains(names.back()))
            extensions[names.back()] = section[i].substr(4, section[i].find(' ', 4) - 4);
    }
    EXPECT_EQ(names, registryNames());
    for (const ExportFormatInfo& format : exportFormats())
        EXPECT_EQ(extensions[std::string(format.name)], format.fileExtension) << format.name;
}

// "The first four show values as the window's grid does; the last three keep each value's
// kind": the display formats come first, and the counts are theirs.
TEST(PackagedFormats, TheManualPageCountsTheDisplayAndTheDataFormats) {
    const std::vector<std::string> numbers = {"no",  "one",   "two",   "three", "four", "five",
                                              "six", "seven", "eight", "nine",  "ten"};
    std::size_t display = 0;
    std::size_t data = 0;
    for (const ExportFormatInfo& format : exportFormats()) {
        if (format.kind == FormatKind::Display) {
            EXPECT_EQ(data, 0u) << format.name << ": a display format after a data format";
            ++display;
        } else {
            ++data;
        }
    }
    ASSERT_LT(display + data, numbers.size());
    std::string text;
    for (const std::string& line : formatsSection()) text += line + "\n";
    EXPECT_NE(text.find("The first " + numbers[display] + " show values as the window's grid does;"),
              std::string::npos);
    EXPECT_NE(text.find("the last " + numbers[data] + " keep each"), std::string::npos);
}

}  // namespace
}  // namespace korvane::test
