#include <gtest/gtest.h>

#include "app/ini_file.h"
#include "app/recent_list.h"
#include "app/special_folder.h"
#include "app/startup.h"
#include "common/host_codepage.h"
#include "temp_dir.h"

namespace korvane {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

const char* kSample =
    "; kept comment\r\n"
    "[General]\r\n"
    "ExceptionFile = \"exc.log\"\r\n"
    "Other=1\r\n"
    "\r\n"
    "[Style]\r\n"
    "Name=Blue\r\n";

TEST(IniFile, ReadsSectionsAndKeysWhateverTheirCase) {
    TempDir dir;
    const std::string ini = dir / "zrPDX.ini";
    writeFile(ini, kSample);
    EXPECT_EQ(IniReadString("general", ini, "EXCEPTIONFILE", "d"), "exc.log");
    EXPECT_EQ(IniReadString("STYLE", ini, "name", "d"), "Blue");
    EXPECT_EQ(IniReadString("Style", ini, "Missing", "d"), "d");
    EXPECT_EQ(IniReadString("Missing", ini, "Name", "d"), "d");
}

TEST(IniFile, ReadingNeverCreatesTheFile) {
    TempDir dir;
    const std::string ini = dir / "sub/zrPDX.ini";
    EXPECT_EQ(IniReadString("General", ini, "Key", "fallback"), "fallback");
    EXPECT_EQ(IniReadSection("General", ini), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(dir / "sub"));
}

TEST(IniFile, WritingKeepsTheLinesItDoesNotTouch) {
    TempDir dir;
    const std::string ini = dir / "zrPDX.ini";
    writeFile(ini, kSample);
    EXPECT_TRUE(IniWriteString("GENERAL", ini, "other", "2"));  // replaces in place
    EXPECT_TRUE(IniWriteString("general", ini, "New", "v"));    // after the section's last entry
    EXPECT_TRUE(IniWriteString("Window", ini, "Left", "10"));   // new section at the end
    EXPECT_EQ(readFile(ini),
              "; kept comment\r\n"
              "[General]\r\n"
              "ExceptionFile = \"exc.log\"\r\n"
              "other=2\r\n"
              "New=v\r\n"
              "\r\n"
              "[Style]\r\n"
              "Name=Blue\r\n"
              "[Window]\r\n"
              "Left=10\r\n");
}

TEST(IniFile, WritingCreatesFileAndFolderAndKeepsValuesOnOneLine) {
    TempDir dir;
    const std::string ini = dir / "new/zrPDX.ini";
    EXPECT_TRUE(IniWriteString("General", ini, "Key", "a\nb"));
    EXPECT_EQ(readFile(ini), "[General]\nKey=a b\n");
    EXPECT_EQ(IniReadString("General", ini, "Key", ""), "a b");
}

TEST(IniFile, WriteFailsWhenTheFolderCannotExist) {
    TempDir dir;
    writeFile(dir / "file", "x");
    EXPECT_FALSE(IniWriteString("General", dir / "file/zrPDX.ini", "Key", "v"));
    EXPECT_FALSE(IniWriteList("General", dir / "file/zrPDX.ini", {"a"}, true));
}

TEST(IniFile, ReadSectionGivesKeyValueLinesOrNoneForAnEmptySection) {
    TempDir dir;
    const std::string ini = dir / "zrPDX.ini";
    writeFile(ini, "[Empty]\n; only a comment\n\n[List]\n 0 = a \n1=b\n[Other]\nx=y\n");
    EXPECT_EQ(IniReadSection("Empty", ini), std::nullopt);
    EXPECT_EQ(IniReadSection("Missing", ini), std::nullopt);
    EXPECT_EQ(IniReadSection("list", ini), (std::vector<std::string>{"0=a", "1=b"}));
}

TEST(IniFile, WriteListNumbersItsItemsAndErasesFirstWhenAsked) {
    TempDir dir;
    const std::string ini = dir / "zrPDX.ini";
    writeFile(ini, "[Dirs]\nstale=1\n0=old\n[Keep]\nk=v\n");
    EXPECT_TRUE(IniWriteList("Dirs", ini, {"x", "y"}, false));
    EXPECT_EQ(IniReadSection("Dirs", ini), (std::vector<std::string>{"stale=1", "0=x", "1=y"}));
    EXPECT_TRUE(IniWriteList("dirs", ini, {"z"}, true));
    EXPECT_EQ(readFile(ini), "[Keep]\nk=v\n[dirs]\n0=z\n");
}

TEST(HostCodePages, SettingsOverrideTheLocaleChoice) {
    TempDir dir;
    const std::string ini = dir / "zrPDX.ini";
    writeFile(ini, "[General]\nAnsiCodePage=1250\nOemCodePage=bad\n");
    setHostCodePages(0, 0);
    const int localeOem = hostOemCodePage();
    ApplyHostCodePageSettings(ini);
    EXPECT_EQ(hostAnsiCodePage(), 1250);
    EXPECT_EQ(hostOemCodePage(), localeOem);
    setHostCodePages(0, 0);
}

// A box with a recently-used list that keeps each value once, newest first.
class FakeRecentBox : public RecentListBox {
public:
    explicit FakeRecentBox(bool recent) : recent_(recent) {}
    bool hasRecentList() const override { return recent_; }
    int itemCount() const override { return static_cast<int>(items.size()); }
    std::string item(int index) const override { return items.at(static_cast<std::size_t>(index)); }
    void addItem(const std::string& value) override {
        std::erase(items, value);
        items.insert(items.begin(), value);
    }
    std::string text() const override { return current; }
    void setText(const std::string& value) override { current = value; }

    std::vector<std::string> items;
    std::string current;

private:
    bool recent_;
};

TEST(RecentList, LoadsEntriesAndTheCurrentValue) {
    TempDir dir;
    const std::string ini = dir / "zrPDX.ini";
    writeFile(ini, "[Open Directory]\n0=/b\n1=/a\nOpen Directory=/c\n");
    FakeRecentBox box(true);
    EXPECT_EQ(LoadRecentList(box, "Open Directory", ini), 3);
    EXPECT_EQ(box.items, (std::vector<std::string>{"/c", "/a", "/b"}));
    EXPECT_EQ(box.current, "/c");
}

TEST(RecentList, EmptySectionGivesTheDocumentsFolder) {
    TempDir dir;
    FakeRecentBox box(true);
    EXPECT_EQ(LoadRecentList(box, "Open Directory", dir / "zrPDX.ini"), 0);
    EXPECT_EQ(box.current, GetSpecialFolder(CSIDL_PERSONAL));
}

TEST(RecentList, SaveThenLoadGivesTheSameBox) {
    TempDir dir;
    const std::string ini = dir / "zrPDX.ini";
    FakeRecentBox saved(true);
    saved.items = {"/x", "/y"};
    saved.current = "/y";
    EXPECT_TRUE(SaveRecentList(saved, "Open Directory", ini));
    FakeRecentBox loaded(true);
    LoadRecentList(loaded, "Open Directory", ini);
    EXPECT_EQ(loaded.current, "/y");
    EXPECT_EQ(loaded.items, (std::vector<std::string>{"/y", "/x"}));

    FakeRecentBox plain(false);
    plain.current = "Blue";
    EXPECT_TRUE(SaveRecentList(plain, "Style", ini));
    EXPECT_EQ(readFile(ini), "[Open Directory]\n0=/x\n1=/y\nOpen Directory=/y\n[Style]\nStyle=Blue\n");
    FakeRecentBox plainLoaded(false);
    LoadRecentList(plainLoaded, "Style", ini);
    EXPECT_EQ(plainLoaded.current, "Blue");
    EXPECT_TRUE(plainLoaded.items.empty());
}

}  // namespace
}  // namespace korvane
