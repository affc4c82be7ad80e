#include <gtest/gtest.h>

#include <filesystem>

#include "app/find_files.h"
#include "app/process_context.h"
#include "batch/run_batch.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

struct MaskCase {
    const char* name;
    const char* pattern;
    bool matches;
};

class MaskMatch : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskMatch, MatchesLikeTheDirectorySearch) {
    EXPECT_EQ(matchesMask(GetParam().name, GetParam().pattern), GetParam().matches)
        << GetParam().name << " ~ " << GetParam().pattern;
}

INSTANTIATE_TEST_SUITE_P(Masks, MaskMatch,
                         ::testing::Values(MaskCase{"a.dbf", "*.dbf", true}, MaskCase{"C.DBF", "*.dbf", true},
                                           MaskCase{"x.dbf", "*.db", false}, MaskCase{"x.db", "*.db?", true}, MaskCase{"x.dbff", "*.db?", false},
                                           MaskCase{"x.dbt", "*.db?", true}, MaskCase{".db", "*.db", true},
                                           MaskCase{"a.b.db", "*.db", true}, MaskCase{"noext", "*.*", true},
                                           MaskCase{"abc", "a*c", true}, MaskCase{"abcd", "a*c", false},
                                           MaskCase{"aXbXc", "a*b*c", true}, MaskCase{"", "*", true}));

TEST(FindFiles, KeepsMatchesWhoseAttributesShareABitSortedByName) {
    TempDir dir;
    writeFile(dir.file("b.dbf"), "");
    writeFile(dir.file("A.DBF"), "");
    writeFile(dir.file("c.db"), "");
    std::filesystem::create_directory(dir.file("folder.dbf"));

    std::vector<FoundFile> found;
    findFiles(found, dir.path() + "/*.dbf", kAttrArchive);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].path, dir.file("A.DBF"));
    EXPECT_EQ(found[1].path, dir.file("b.dbf"));
    EXPECT_GT(found[0].modified, 0);

    found.clear();
    findFiles(found, dir.path() + "/*.dbf", kAttrDirectory);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].path, dir.file("folder.dbf"));

    found.clear();
    findFiles(found, dir.path() + "/missing/*", kAttrAnyFile);
    EXPECT_TRUE(found.empty());
}

TEST(ListInputTables, DirectoryGivesDbaseTablesThenParadoxTables) {
    TempDir dir;
    for (const char* name : {"b.db", "c.DBF", "a.dbf", "notes.txt", "d.dbt"}) writeFile(dir.file(name), "");
    std::filesystem::create_directory(dir.file("sub.db"));
    writeFile(dir.file("sub.db/inner.db"), "");
    EXPECT_EQ(listInputTables(dir.path()),
              (std::vector<std::string>{dir.file("a.dbf"), dir.file("c.DBF"), dir.file("b.db")}));
    EXPECT_EQ(listInputTables(dir.path() + "/"),
              (std::vector<std::string>{dir.file("a.dbf"), dir.file("c.DBF"), dir.file("b.db")}));
}

TEST(ListInputTables, FileIsTakenWhateverItsExtensionAndAnythingElseGivesNothing) {
    TempDir dir;
    writeFile(dir.file("notes.txt"), "");
    EXPECT_EQ(listInputTables(dir.file("notes.txt")), std::vector<std::string>{dir.file("notes.txt")});
    EXPECT_TRUE(listInputTables(dir.file("missing.dbf")).empty());
    EXPECT_TRUE(listInputTables("").empty());
    EXPECT_TRUE(listInputTables(dir.path()).empty());
}

}  // namespace
}  // namespace korvane::test
