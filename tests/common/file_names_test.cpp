#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/ascii.h"
#include "common/file_names.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

struct PathCase {
    std::string path;
    std::string dir, name, ext, title;
};

TEST(FileNames, PiecesOfAFileName) {
    for (const PathCase& c : {
             PathCase{"/out/orders.html", "/out", "orders.html", ".html", "orders"},
             PathCase{"out/a.b.xml", "out", "a.b.xml", ".xml", "a.b"},
             PathCase{"/x.dir/noext", "/x.dir", "noext", "", "noext"},
             PathCase{"plain.db", "", "plain.db", ".db", "plain"},
             PathCase{"/top.txt", "/", "top.txt", ".txt", "top"},
         }) {
        EXPECT_EQ(extractFileDir(c.path), c.dir) << c.path;
        EXPECT_EQ(extractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(extractFileExt(c.path), c.ext) << c.path;
        EXPECT_EQ(fileTitle(c.path), c.title) << c.path;
    }
}

TEST(FileNames, ChangeFileExtReplacesOnlyTheFileNamesExtension) {
    EXPECT_EQ(changeFileExt("/out/a.xml", ".xsl"), "/out/a.xsl");
    EXPECT_EQ(changeFileExt("/out/a.b.xml", ".images"), "/out/a.b.images");
    EXPECT_EQ(changeFileExt("/out.d/data", ".xls"), "/out.d/data.xls");
    EXPECT_EQ(changeFileExt("ORDERS.DB", ".mb"), "ORDERS.mb");
    EXPECT_EQ(paradoxBlobPath("/data/ORDERS.DB"), "/data/ORDERS.mb");
    EXPECT_EQ(paradoxBlobPath("/data.v2/orders"), "/data.v2/orders.mb");
}

TEST(FileNames, ExpandFileNameStartsFromTheCurrentDirectory) {
    EXPECT_EQ(expandFileName("/abs/./x/../y.html"), "/abs/y.html");
    EXPECT_EQ(expandFileName("out/y.html"), (fs::current_path() / "out/y.html").string());
}

TEST(FileNames, AsciiCaseFoldsOnlyLatinLetters) {
    EXPECT_TRUE(equalsIgnoringAsciiCase("Orders.MB", "orders.mb"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("orders.mb", "orders.mbx"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("[", "{"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("\xC4", "\xE4"));  // bytes above 127 never fold
    EXPECT_EQ(asciiLowerCase("DBF.\xC4X"), "dbf.\xC4x");
}

// Files present in a folder, the name a table asks for, and what the lookup must find.
struct CompanionCase {
    const char* title;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::string wanted;
    std::optional<std::string> found;
};

class CompanionLookup : public ::testing::TestWithParam<CompanionCase> {
protected:
    void SetUp() override {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : test) c = c == '/' ? '_' : c;
        dir_ = fs::temp_directory_path() / ("korvane-companion-" + std::to_string(::getpid()) + "-" + test);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST_P(CompanionLookup, ExactNameFirstElseTheFirstCaseVariantByName) {
    const CompanionCase& c = GetParam();
    for (const std::string& file : c.files) std::ofstream(path(file)) << file;
    for (const std::string& folder : c.folders) fs::create_directory(path(folder));
    const std::optional<std::string> found = findCompanionFile(path(c.wanted));
    if (!c.found) {
        EXPECT_FALSE(found.has_value()) << *found;
    } else {
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(*found, path(*c.found));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompanionLookup,
    ::testing::Values(
        CompanionCase{"ExactName", {"ORDERS.DB", "ORDERS.mb"}, {}, "ORDERS.mb", "ORDERS.mb"},
        CompanionCase{"OtherCase", {"ORDERS.DB", "ORDERS.MB"}, {}, "ORDERS.mb", "ORDERS.MB"},
        CompanionCase{"ExactWinsOverVariants", {"orders.MB", "ORDERS.MB", "orders.mb"}, {}, "orders.mb",
                      "orders.mb"},
        CompanionCase{"FirstVariantByName", {"orders.mB", "ORDERS.MB", "Orders.Mb", "orders.MB"}, {}, "orders.mb",
                      "ORDERS.MB"},
        CompanionCase{"FoldersAreNoCompanions", {"orders.mB"}, {"ORDERS.MB"}, "orders.mb", "orders.mB"},
        CompanionCase{"OnlyAFolder", {}, {"ORDERS.MB"}, "orders.mb", std::nullopt},
        CompanionCase{"NoneAtAll", {"ORDERS.DB", "ORDERS.MBX"}, {}, "ORDERS.mb", std::nullopt},
        CompanionCase{"MissingFolder", {}, {}, "missing/ORDERS.mb", std::nullopt}),
    [](const ::testing::TestParamInfo<CompanionCase>& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace korvane
