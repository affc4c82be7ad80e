#include <gtest/gtest.h>

#include "batch/run_batch.h"
#include "app/find_files.h"
#include "app/process_context.h"
#include "temp_dir.h"

namespace korvane {
namespace {

using testing::TempDir;
using testing::writeFile;

struct MaskCase {
    const char* name;
    const char* pattern;
    bool matches;
};

class MaskMatch : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskMatch, MatchesLikeTheDirectorySearch) {
    EXPECT_EQ(MatchesMask(GetParam().name, GetParam().pattern), GetParam().matches)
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
    writeFile(dir / "b.dbf", "");
    writeFile(dir / "A.DBF", "");
    writeFile(dir / "c.db", "");
    std::filesystem::create_directory(dir / "folder.dbf");

    std::vector<TFoundFile> found;
    FindFiles(found, dir.path() + "/*.dbf", faArchive);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].path, dir / "A.DBF");
    EXPECT_EQ(found[1].path, dir / "b.dbf");
    EXPECT_GT(found[0].modified, 0);

    found.clear();
    FindFiles(found, dir.path() + "/*.dbf", faDirectory);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].path, dir / "folder.dbf");

    found.clear();
    FindFiles(found, dir.path() + "/missing/*", faAnyFile);
    EXPECT_TRUE(found.empty());
}

TEST(ListInputTables, DirectoryGivesDbaseTablesThenParadoxTables) {
    TempDir dir;
    for (const char* name : {"b.db", "c.DBF", "a.dbf", "notes.txt", "d.dbt"}) writeFile(dir / name, "");
    std::filesystem::create_directory(dir / "sub.db");
    writeFile(dir / "sub.db/inner.db", "");
    EXPECT_EQ(ListInputTables(dir.path()),
              (std::vector<std::string>{dir / "a.dbf", dir / "c.DBF", dir / "b.db"}));
    EXPECT_EQ(ListInputTables(dir.path() + "/"),
              (std::vector<std::string>{dir / "a.dbf", dir / "c.DBF", dir / "b.db"}));
}

TEST(ListInputTables, FileIsTakenWhateverItsExtensionAndAnythingElseGivesNothing) {
    TempDir dir;
    writeFile(dir / "notes.txt", "");
    EXPECT_EQ(ListInputTables(dir / "notes.txt"), std::vector<std::string>{dir / "notes.txt"});
    EXPECT_TRUE(ListInputTables(dir / "missing.dbf").empty());
    EXPECT_TRUE(ListInputTables("").empty());
    EXPECT_TRUE(ListInputTables(dir.path()).empty());
}

}  // namespace
}  // namespace korvane
