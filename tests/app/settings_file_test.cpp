#include <gtest/gtest.h>

#include <filesystem>

#include "app/ini_file.h"
#include "app/recent_list.h"
#include "app/special_folder.h"
#include "app/startup.h"
#include "common/host_codepage.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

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
    const std::string ini = dir.file("zrPDX.ini");
    writeFile(ini, kSample);
    EXPECT_EQ(iniReadString("general", ini, "EXCEPTIONFILE", "d"), "exc.log");
    EXPECT_EQ(iniReadString("STYLE", ini, "name", "d"), "Blue");
    EXPECT_EQ(iniReadString("Style", ini, "Missing", "d"), "d");
    EXPECT_EQ(iniReadString("Missing", ini, "Name", "d"), "d");
}

TEST(IniFile, ReadingNeverCreatesTheFile) {
    TempDir dir;
    const std::string ini = dir.file("sub/zrPDX.ini");
    EXPECT_EQ(iniReadString("General", ini, "Key", "fallback"), "fallback");
    EXPECT_EQ(iniReadSection("General", ini), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(dir.file("sub")));
}

TEST(IniFile, WritingKeepsTheLinesItDoesNotTouch) {
    TempDir dir;
    const std::string ini = dir.file("zrPDX.ini");
    writeFile(ini, kSample);
    EXPECT_TRUE(iniWriteString("GENERAL", ini, "other", "2"));  // replaces in place
    EXPECT_TRUE(iniWriteString("general", ini, "New", "v"));    // after the section's last entry
    EXPECT_TRUE(iniWriteString("Window", ini, "Left", "10"));   // new section at the end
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
    const std::string ini = dir.file("new/zrPDX.ini");
    EXPECT_TRUE(iniWriteString("General", ini, "Key", "a\nb"));
    EXPECT_EQ(readFile(ini), "[General]\nKey=a b\n");
    EXPECT_EQ(iniReadString("General", ini, "Key", ""), "a b");
}

TEST(IniFile, WriteFailsWhenTheFolderCannotExist) {
    TempDir dir;
    writeFile(dir.file("file"), "x");
    EXPECT_FALSE(iniWriteString("General", dir.file("file/zrPDX.ini"), "Key", "v"));
    EXPECT_FALSE(iniWriteList("General", dir.file("file/zrPDX.ini"), {"a"}, true));
}

TEST(IniFile, ReadSectionGivesKeyValueLinesOrNoneForAnEmptySection) {
    TempDir dir;
    const std::string ini = dir.file("zrPDX.ini");
    writeFile(ini, "[Empty]\n; only a comment\n\n[List]\n 0 = a \n1=b\n[Other]\nx=y\n");
    EXPECT_EQ(iniReadSection("Empty", ini), std::nullopt);
    EXPECT_EQ(iniReadSection("Missing", ini), std::nullopt);
    EXPECT_EQ(iniReadSection("list", ini), (std::vector<std::string>{"0=a", "1=b"}));
}

TEST(IniFile, WriteListNumbersItsItemsAndErasesFirstWhenAsked) {
    TempDir dir;
    const std::string ini = dir.file("zrPDX.ini");
    writeFile(ini, "[Dirs]\nstale=1\n0=old\n[Keep]\nk=v\n");
    EXPECT_TRUE(iniWriteList("Dirs", ini, {"x", "y"}, false));
    EXPECT_EQ(iniReadSection("Dirs", ini), (std::vector<std::string>{"stale=1", "0=x", "1=y"}));
    EXPECT_TRUE(iniWriteList("dirs", ini, {"z"}, true));
    EXPECT_EQ(readFile(ini), "[Keep]\nk=v\n[dirs]\n0=z\n");
}

TEST(HostCodePages, SettingsOverrideTheLocaleChoice) {
    TempDir dir;
    const std::string ini = dir.file("zrPDX.ini");
    writeFile(ini, "[General]\nAnsiCodePage=1250\nOemCodePage=bad\n");
    setHostCodePages(0, 0);
    const int localeOem = hostOemCodePage();
    applyHostCodePageSettings(ini);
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
    const std::string ini = dir.file("zrPDX.ini");
    writeFile(ini, "[Open Directory]\n0=/b\n1=/a\nOpen Directory=/c\n");
    FakeRecentBox box(true);
    EXPECT_EQ(loadRecentList(box, "Open Directory", ini), 3);
    EXPECT_EQ(box.items, (std::vector<std::string>{"/c", "/a", "/b"}));
    EXPECT_EQ(box.current, "/c");
}

TEST(RecentList, EmptySectionGivesTheDocumentsFolder) {
    TempDir dir;
    FakeRecentBox box(true);
    EXPECT_EQ(loadRecentList(box, "Open Directory", dir.file("zrPDX.ini")), 0);
    EXPECT_EQ(box.current, getSpecialFolder(kPersonalFolder));
}

TEST(RecentList, SaveThenLoadGivesTheSameBox) {
    TempDir dir;
    const std::string ini = dir.file("zrPDX.ini");
    FakeRecentBox saved(true);
    saved.items = {"/x", "/y"};
    saved.current = "/y";
    EXPECT_TRUE(saveRecentList(saved, "Open Directory", ini));
    FakeRecentBox loaded(true);
    loadRecentList(loaded, "Open Directory", ini);
    EXPECT_EQ(loaded.current, "/y");
    EXPECT_EQ(loaded.items, (std::vector<std::string>{"/y", "/x"}));

    FakeRecentBox plain(false);
    plain.current = "Blue";
    EXPECT_TRUE(saveRecentList(plain, "Style", ini));
    EXPECT_EQ(readFile(ini), "[Open Directory]\n0=/x\n1=/y\nOpen Directory=/y\n[Style]\nStyle=Blue\n");
    FakeRecentBox plainLoaded(false);
    loadRecentList(plainLoaded, "Style", ini);
    EXPECT_EQ(plainLoaded.current, "Blue");
    EXPECT_TRUE(plainLoaded.items.empty());
}

}  // namespace
}  // namespace korvane::test
