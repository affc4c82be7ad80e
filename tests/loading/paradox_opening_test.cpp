#include <gtest/gtest.h>

#include <algorithm>

#include "loading/loader_test_support.h"
#include "loading/loading_messages.h"
#include "loading/paradox_opening.h"
#include "loading/table_reader.h"
#include "paradox/paradox_table.h"
#include "support/damage_plan.h"
#include "support/files.h"
#include "support/pxlib_reference.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

class RecordingSink : public ErrorSink {
public:
    void report(const ExceptionSender& sender, std::string_view message) noexcept override {
        entries.push_back(sender.className + "\t" + std::string(message));
    }
    std::vector<std::string> entries;
};

// A table loaded the one way the window and the batch load it, its errors collected, with
// the way the reader was opened.
struct Loaded {
    MemoryTable table;
    RecordingSink errors;
    ParadoxOpening opening;
};

void load(const std::string& path, Loaded& loaded) {
    loaded.opening = decideParadoxOpening(path);
    RecordingObserver observer;
    readWholeTable(path, loaded.table, readOptions({}, &loaded.errors), &observer);
}

std::string readerError(const std::string& path) {
    try {
        ParadoxTable reader(path);
        reader.pageCount();
        reader.fieldDefs();
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

void expectAsPxlibReadsIt(const std::string& path, const MemoryTable& table) {
    const std::optional<PxlibTable> reference = readWithPxlib(path);
    if (!pxlibAvailable()) return;
    ASSERT_TRUE(reference) << path;
    EXPECT_EQ(differencesFromPxlib(table, *reference), std::vector<std::string>{}) << path;
    ASSERT_EQ(static_cast<std::size_t>(table.fieldCount()), reference->fields.size() + 1) << path;
    for (std::size_t f = 0; f < reference->fields.size(); ++f) {
        EXPECT_EQ(table.fields(static_cast<int>(f) + 1).fieldName(), reference->fields[f].name) << path;
    }
}

// Paradox 3.x tables keep headers below 1024 bytes, which the reader alone refuses.
TEST(ParadoxShortHeader, ReaderRefusesButTheLoadReadsWhatPxlibReads) {
    const std::pair<const char*, std::size_t> cases[] = {{"paradox/BOLDNESS.DB", 15}, {"paradox/STATES.DB", 53}};
    for (const auto& [fixture, records] : cases) {
        const std::string path = testDataPath(fixture);
        EXPECT_NE(readerError(path).find("Bad header size ("), std::string::npos) << fixture;
        Loaded loaded;
        load(path, loaded);
        EXPECT_GT(loaded.opening.headerSize, 0) << fixture;
        EXPECT_LT(loaded.opening.headerSize, 1024) << fixture;
        EXPECT_EQ(loaded.table.recordCount(), records) << fixture;
        EXPECT_EQ(loaded.errors.entries, std::vector<std::string>{}) << fixture;
        expectAsPxlibReadsIt(path, loaded.table);
    }
}

TEST(ParadoxShortHeader, HeaderThatDoesNotHoldTogetherKeepsTheReadersRefusal) {
    const std::string fixture = "paradox/BOLDNESS.DB";
    const std::string original = readFile(testDataPath(fixture));
    const std::uint16_t headerSize = static_cast<std::uint16_t>(static_cast<unsigned char>(original[2]) |
                                                                static_cast<unsigned char>(original[3]) << 8);
    const struct {
        const char* what;
        Damage damage;
    } cases[] = {
        {"not whole pages", cutTo(static_cast<std::int64_t>(original.size()) - 1)},
        {"page size of 33 KiB", setByte(5, 33)},
        {"page size 0", setByte(5, 0)},
        {"header shorter than its field table", setByte(2, 0x60)},
        {"record larger than a page", setByte(1, 0x04)},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir.file("T.DB");
        writeFile(path, applyDamage(original, c.damage));
        const std::string expected = readerError(path);
        ASSERT_FALSE(expected.empty()) << c.what;
        try {
            decideParadoxOpening(path);
            ADD_FAILURE() << c.what << ": opened";
        } catch (const std::exception& error) {
            EXPECT_EQ(std::string(error.what()), expected) << c.what;
        }
    }
    EXPECT_GT(headerSize, 0);
}

// Bytes after the last whole page, or a last page cut short: the whole pages are loaded, and
// of a cut page the records that lie whole in the file; one line says what was left.
TEST(ParadoxCutLastPage, WholePagesAndTheWholeRecordsOfACutPageLoadAndOneLineSaysWhatWasLeft) {
    const std::string source = testDataPath("paradox/CUSTOMER.DB");
    const std::string original = readFile(source);
    Loaded whole;
    load(source, whole);
    ParadoxTable reader(source);
    const std::int64_t pageSize = reader.pageSize();
    const std::int64_t recordSize = reader.recordSize();
    const std::int32_t lastPage = reader.pageCount() - 1;
    reader.setPageIndex(lastPage);
    const auto lastPageRecords = static_cast<std::size_t>(reader.recordCount());
    const std::int64_t cutPageBytes = pageSize - 1000;
    const auto wholeInCutPage = static_cast<std::size_t>((cutPageBytes - 6) / recordSize);
    ASSERT_LT(wholeInCutPage, lastPageRecords);

    const auto fileSize = [](const std::string& bytes) { return "TTabrix\tBad .db file size: " + std::to_string(bytes.size()); };
    const std::string padded = original + std::string(100, 'x');
    const std::string cut = original.substr(0, original.size() - 1000);
    const struct {
        const char* what;
        std::string bytes;
        std::string line;
        std::size_t records;
    } cases[] = {
        // Bytes that are no page header of the table are no page.
        {"100 bytes after the pages", padded,
         fileSize(padded) + " bytes; the last 100 bytes fill no whole page and were not read.", whole.table.recordCount()},
        {"last page cut by 1000 bytes", cut,
         fileSize(cut) + " bytes; the last page is cut short: " + std::to_string(wholeInCutPage) + " of the " +
             std::to_string(lastPageRecords) + " records it names lie whole in the file and were read.",
         whole.table.recordCount() - lastPageRecords + wholeInCutPage},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir.file("CUSTOMER.DB");
        writeFile(path, c.bytes);
        EXPECT_EQ(readerError(path), "Bad .db file size: " + std::to_string(c.bytes.size()) + " bytes.") << c.what;
        Loaded loaded;
        load(path, loaded);
        EXPECT_TRUE(loaded.opening.ignoreFileSize) << c.what;
        EXPECT_EQ(loaded.table.recordCount(), c.records) << c.what;
        EXPECT_EQ(loaded.errors.entries, std::vector<std::string>{c.line}) << c.what;
        for (std::size_t r = 0; r < c.records; ++r) {
            ASSERT_EQ(shownRecord(loaded.table, r), shownRecord(whole.table, r)) << c.what << " record " << r;
        }
    }
}

// Password-protected tables written by Paradox itself: their pages and blob file are
// unscrambled as they are read, without the password.
struct ProtectedCase {
    const char* file;
    std::vector<std::vector<std::string>> records;
};

TEST(ParadoxProtectedTable, LoadsEveryRecordWithoutThePassword) {
    const std::vector<ProtectedCase> cases = {
        {"paradox/encrypted.db", {{"1", "Value 1"}, {"2", "Value 2"}, {"3", "Value 3"}, {"4", "Last one"}}},
        {"paradox/encrypted35.db", {{"1", "Test 1"}, {"2", "Test2"}}},
    };
    for (const ProtectedCase& c : cases) {
        Loaded loaded;
        load(testDataPath(c.file), loaded);
        EXPECT_EQ(loaded.errors.entries, std::vector<std::string>{}) << c.file;
        ASSERT_EQ(loaded.table.recordCount(), c.records.size()) << c.file;
        for (std::size_t r = 0; r < c.records.size(); ++r)
            EXPECT_EQ(shownRecord(loaded.table, r), c.records[r]) << c.file << " record " << r;
    }
}

// The memo's first bytes are kept in the record, which lies in the table file; the rest is in
// the blob file, scrambled its own way. Both must agree, and the whole text must be plain.
TEST(ParadoxProtectedTable, MemosComeWholeFromTheScrambledBlobFile) {
    Loaded loaded;
    load(testDataPath("paradox/encryptedmemo.db"), loaded);
    EXPECT_EQ(loaded.errors.entries, std::vector<std::string>{});
    ASSERT_EQ(loaded.table.recordCount(), 2u);
    struct MemoCase {
        std::size_t size;
        const char* begins;
        const char* ends;
    };
    const MemoCase memos[] = {{55855, " The PARADOX File Structure", "Stream.Done;"},
                              {494832, "(This is stale", "T2, where m"}};
    for (std::size_t r = 0; r < 2; ++r) {
        const std::string memo = shown(loaded.table, r, 1);
        EXPECT_EQ(memo.size(), memos[r].size) << r;
        EXPECT_EQ(memo.rfind(memos[r].begins, 0), 0u) << r;
        EXPECT_NE(memo.find(memos[r].ends, memo.size() - 40), std::string::npos) << r;
        const auto unreadable = std::count_if(memo.begin(), memo.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte > 126 || (byte < 32 && byte != '\n' && byte != '\r' && byte != '\t');
        });
        EXPECT_EQ(unreadable, 0) << r;
    }
}

TEST(ParadoxProtectedTable, StillAskedHowToOpenLikeAnyTable) {
    // The information panel shows such a table with the opening decided for it.
    EXPECT_EQ(decideParadoxOpening(testDataPath("paradox/encrypted.db")).headerSize, 0);
}

}  // namespace
}  // namespace korvane::test
