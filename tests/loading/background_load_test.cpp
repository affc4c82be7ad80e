#include "loading/background_load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/system_formats.h"
#include "loader_test_support.h"
#include "support/captured_log.h"
#include "support/dbf_builder.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

class BackgroundLoadParts : public ::testing::Test {
protected:
    void SetUp() override {
        SystemFormats::setCurrent(SystemFormats{});
        setHostCodePages(1252, 437);
    }
    void TearDown() override { setHostCodePages(0, 0); }

    // The table at path loaded in parts, with the positions its progress gave.
    std::vector<std::int32_t> load(const std::string& path, std::size_t parts, MemoryTable& table) {
        std::vector<std::int32_t> positions;
        BackgroundLoad load(path, readOptions(), table, parts);
        EXPECT_EQ(load.parts(), parts);
        load.onProgress = [&](std::int32_t p) { positions.push_back(p); };
        load.start();
        load.waitFor();
        EXPECT_TRUE(load.fatalError().empty()) << load.fatalError();
        return positions;
    }

    std::string copied(const std::string& data, const std::string& name) {
        copyTestData(data, dir_.file(name));
        return dir_.file(name);
    }

    TempDir dir_;
    CapturedLog log_;
};

// However many parts a table is read in, the loaded table holds the records of one read in
// their order: deleted dBase records left out wherever they fall, memos and blobs, Paradox
// tables of one block and of several; the progress ends on the records loaded.
TEST_F(BackgroundLoadParts, ATableReadInPartsHoldsWhatOneReadGives) {
    DbfBuilder builder(0x03);
    builder.field("NAME", 'C', 40).field("QTY", 'N', 6).field("BORN", 'D', 8);
    for (int r = 0; r < 300; ++r) {
        builder.record({std::string(static_cast<std::size_t>(r % 40), 'n') + std::to_string(r), std::to_string(r * 7),
                        r % 9 == 0 ? "" : "2001" + std::string(r % 2 == 0 ? "0215" : "1130")},
                       r % 17 == 3);
    }
    builder.write(dir_.file("built.dbf"));
    copied("dbase/cars.DBT", "cars.DBT");
    copied("paradox/CUSTOMER.MB", "customer.mb");
    copied("paradox/HERCULES.MB", "hercules.mb");
    copied("dbase/vfp9_types.fpt", "vfp9_types.fpt");
    const std::string tables[] = {dir_.file("built.dbf"), copied("dbase/cars.DBF", "cars.DBF"),
                                  copied("dbase/vfp9_types.dbf", "vfp9_types.dbf"),
                                  copied("paradox/CUSTOMER.DB", "customer.db"),
                                  copied("paradox/HERCULES.DB", "hercules.db")};
    for (const std::string& path : tables) {
        MemoryTable one;
        readWholeTable(path, one);
        ASSERT_GT(one.recordCount(), 0u) << path;
        for (const std::size_t parts : {2u, 3u, 7u}) {
            SCOPED_TRACE(path + " in " + std::to_string(parts) + " parts");
            MemoryTable table;
            const std::vector<std::int32_t> positions = load(path, parts, table);
            EXPECT_EQ(shownRecords(table), shownRecords(one));
            ASSERT_FALSE(positions.empty());
            EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
            EXPECT_EQ(positions.back(), static_cast<std::int32_t>(one.recordCount()));
        }
    }
    EXPECT_TRUE(log_.entries().empty());
}

// A memo file that cannot be read is logged once, as one read logs it, not by every part.
TEST_F(BackgroundLoadParts, AProblemOfTheWholeTableIsLoggedOnce) {
    const std::string path = copied("dbase/cars.DBF", "cars.DBF");  // without its .DBT
    MemoryTable one;
    readWholeTable(path, one);
    const std::vector<std::string> logged = log_.entries();
    ASSERT_FALSE(logged.empty());
    MemoryTable table;
    load(path, 3, table);
    std::vector<std::string> both = log_.entries();
    ASSERT_EQ(both.size(), 2 * logged.size());
    EXPECT_EQ(std::vector<std::string>(both.begin() + static_cast<std::ptrdiff_t>(logged.size()), both.end()), logged);
    EXPECT_EQ(shownRecords(table), shownRecords(one));
}

// The fields that fail are logged in the order of their records, as one read logs them.
TEST_F(BackgroundLoadParts, FieldsThatFailAreLoggedInTheOrderOfTheirRecords) {
    DbfBuilder builder(0x03);
    builder.field("NAME", 'C', 8).field("QTY", 'N', 6);
    // 0xD2 is no letter of Windows-1253: its conversion fails.
    for (int r = 0; r < 300; ++r) {
        builder.record({r % 40 == 7 ? "n\xD2" + std::to_string(r) : "n" + std::to_string(r), std::to_string(r)});
    }
    builder.write(dir_.file("t.dbf"));
    const ReadOptions options =
        readOptions({CodecKind::Windows1253, CodecKind::Utf8, CodecErrorAction::Exception, CodecErrorAction::Exception});
    MemoryTable one;
    readWholeTable(dir_.file("t.dbf"), one, options);
    const std::vector<std::string> logged = log_.entries();
    ASSERT_GE(logged.size(), 5u) << "a failing text in each part";
    MemoryTable table;
    BackgroundLoad load(dir_.file("t.dbf"), options, table, 3);
    load.start();
    load.waitFor();
    const std::vector<std::string> both = log_.entries();
    ASSERT_EQ(both.size(), 2 * logged.size());
    EXPECT_EQ(std::vector<std::string>(both.begin() + static_cast<std::ptrdiff_t>(logged.size()), both.end()), logged);
    EXPECT_EQ(shownRecords(table), shownRecords(one));
}

// A stopped load keeps the first records, in their order, as one read keeps those it read.
TEST_F(BackgroundLoadParts, AStoppedLoadKeepsTheFirstRecords) {
    DbfBuilder builder(0x03);
    builder.field("QTY", 'N', 6);
    for (int r = 0; r < 5000; ++r) builder.record({std::to_string(r)});
    builder.write(dir_.file("t.dbf"));
    MemoryTable one;
    readWholeTable(dir_.file("t.dbf"), one);

    MemoryTable table;
    BackgroundLoad load(dir_.file("t.dbf"), readOptions(), table, 4);
    load.onProgress = [&](std::int32_t) { load.terminate(); };
    load.start();
    load.waitFor();
    ASSERT_LT(table.recordCount(), one.recordCount());
    ShownRecords first = shownRecords(one);
    first.resize(table.recordCount());
    EXPECT_EQ(shownRecords(table), first);
}

TEST(BackgroundLoad, PartsFollowTheRecordsExpectedAndTheCores) {
    const struct {
        std::int64_t records;
        unsigned cores;
        std::size_t parts;
    } cases[] = {
        {0, 8, 1},
        {BackgroundLoad::kRecordsPerPart * 2 - 1, 8, 1},
        {BackgroundLoad::kRecordsPerPart * 2, 8, 2},
        {BackgroundLoad::kRecordsPerPart * 5, 3, 3},
        {BackgroundLoad::kRecordsPerPart * 100, 64, BackgroundLoad::kMostParts},
        {BackgroundLoad::kRecordsPerPart * 100, 0, 1},  // the cores unknown
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BackgroundLoad::partsFor(c.records, c.cores), c.parts) << c.records << " records, " << c.cores << " cores";
    }
}

}  // namespace
}  // namespace korvane::test
