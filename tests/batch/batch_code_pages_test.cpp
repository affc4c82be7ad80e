// The batch's code-page switches: -s reads every table in one codec, --detect reads a table
// whose header names no code page in the one detected; without them nothing changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "batch/console_writer.h"
#include "batch/run_batch.h"
#include "common/host_codepage.h"
#include "encoding/code_page_text.h"
#include "encoding/unicode_codec.h"
#include "support/dbf_builder.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {
namespace fs = std::filesystem;
using K = CodecKind;

const std::u16string kNames[] = {u"Иванов Пётр Сергеевич", u"Смирнова Анна", u"Кузнецов Дмитрий",
                                 u"Попова Ольга Ивановна", u"Соколов Андрей"};

std::string inCodePage(K kind, const std::u16string& text) { return createCodec(kind)->encode(text); }

// On a host whose ANSI code page is 1251: dos.dbf holds names in 866 and names no code page,
// win.dbf holds them in 1251 and says so.
class BatchCodePagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        setHostCodePages(1251, 866);
        writeTable("dos.dbf", 0x00, K::Ibm866);
        writeTable("win.dbf", 0xC9, K::Windows1251);
        fs::create_directories(out.path());
    }
    void TearDown() override { setHostCodePages(0, 0); }

    void writeTable(const std::string& name, std::uint8_t languageDriver, K written) {
        DbfBuilder builder(0x03);
        builder.languageId(languageDriver).field("NAME", 'C', 30);
        for (const std::u16string& n : kNames) builder.record({inCodePage(written, n)});
        builder.write(in.file(name));
    }

    // The text exports of both tables, after a batch over the input folder.
    std::pair<std::string, std::string> convert(CodecKind source, bool detect, const std::string& format = "text",
                                                const std::string& extension = "txt") {
        std::ostringstream stream;
        ConsoleDriver driver(stream, false, false);
        ConsoleWriter console(false, driver);
        BatchOptions options{{in.path()}, out.path(), format, true, 1};
        options.sourceCodec = source;
        options.detectCodePages = detect;
        EXPECT_EQ(runBatch(console, options).end, BatchEnd::Clean);
        return {readFile(out.file("dos." + extension)), readFile(out.file("win." + extension))};
    }

    static bool holdsNames(const std::string& text) {
        for (const std::u16string& n : kNames)
            if (text.find(inCodePage(K::Windows1251, n)) == std::string::npos) return false;
        return true;
    }

    TempDir in;
    TempDir out;
};

// The tables as the batch read them before there were code-page switches: the system's codec
// on both sides.
TEST_F(BatchCodePagesTest, WithoutSwitchesTablesConvertAsBefore) {
    const auto [dos, win] = convert(CodecKind::None, false);
    EXPECT_FALSE(holdsNames(dos));  // the 866 bytes taken as 1251
    EXPECT_NE(dos.find(inCodePage(K::Ibm866, kNames[0])), std::string::npos);
    EXPECT_TRUE(holdsNames(win));
}

TEST_F(BatchCodePagesTest, DetectReadsOnlyTheTableThatNamesNone) {
    const std::string winBefore = convert(CodecKind::None, false).second;
    const auto [dos, win] = convert(CodecKind::None, true);
    EXPECT_TRUE(holdsNames(dos));
    EXPECT_EQ(win, winBefore);
}

TEST_F(BatchCodePagesTest, SourceCodePageOverridesEveryTable) {
    {
        const auto [dos, win] = convert(K::Ibm866, false);
        EXPECT_TRUE(holdsNames(dos));
        // win.dbf's own 1251 is set aside too: its bytes are read as 866.
        EXPECT_FALSE(holdsNames(win));
    }
    const auto [dos, win] = convert(K::Windows1251, true);
    EXPECT_FALSE(holdsNames(dos));  // the switch wins over detection
    EXPECT_TRUE(holdsNames(win));
}

// Read with -s on an 8-bit host whose page lacks the letters, the display formats show "?"
// for each, never another character made of a letter's low byte.
TEST_F(BatchCodePagesTest, LettersTheHostPageLacksBecomeQuestionMarks) {
    setHostCodePages(1252, 850);
    const std::string dos = convert(K::Ibm866, false).first;
    EXPECT_NE(dos.find("?????? ???? ????????"), std::string::npos) << dos;
    EXPECT_EQ(dos.find("\x18\x32\x30"), std::string::npos);  // the low bytes of "Ива"
}

// Text in UTF-8 loses no letter: the data formats on any host, every format on a UTF-8 host.
TEST_F(BatchCodePagesTest, UnicodeOutputsKeepEveryLetter) {
    struct Case {
        int hostPage;
        const char* format;
        const char* extension;
    };
    for (const Case& c : {Case{1252, "csv", "csv"}, Case{65001, "text", "txt"}, Case{65001, "html", "html"},
                          Case{65001, "csv", "csv"}}) {
        SCOPED_TRACE(std::to_string(c.hostPage) + " " + c.format);
        setHostCodePages(c.hostPage, 866);
        const auto [dos, win] = convert(CodecKind::None, true, c.format, c.extension);
        for (const std::u16string& name : kNames) {
            EXPECT_NE(dos.find(utf16ToUtf8(name)), std::string::npos);
            EXPECT_NE(win.find(utf16ToUtf8(name)), std::string::npos);
        }
        if (std::string(c.format) == "html") {
            EXPECT_NE(win.find("charset=utf-8"), std::string::npos);
        }
    }
    // On a UTF-8 host the text file lines its columns up by letters, not bytes: the longest
    // name has 21 of them.
    setHostCodePages(65001, 866);
    const std::string text = convert(CodecKind::None, false).second;
    EXPECT_NE(text.find(utf16ToUtf8(u"Смирнова Анна") + std::string(21 - 13 + 2, ' ') + "\r\n"), std::string::npos);
}

}  // namespace
}  // namespace korvane::test
