#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "loading/table_part.h"
#include "loading/table_reader.h"
#include "loader_test_support.h"
#include "support/dbf_builder.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

TEST(TablePart, PartsCutTheUnitsIntoNearlyEqualStretchesAndTheLastRunsOn) {
    const struct {
        std::int64_t units;
        std::size_t part;
        std::size_t partCount;
        std::int64_t first;
        std::int64_t end;
    } cases[] = {
        {10, 0, 1, 0, TablePart::kNoEnd},  {10, 0, 0, 0, TablePart::kNoEnd},
        {10, 0, 2, 0, 5},                  {10, 1, 2, 5, TablePart::kNoEnd},
        {10, 0, 3, 0, 3},                  {10, 1, 3, 3, 6},
        {10, 2, 3, 6, TablePart::kNoEnd},  {1, 0, 2, 0, 0},
        {1, 1, 2, 0, TablePart::kNoEnd},   {0, 1, 4, 0, 0},
        {-5, 0, 2, 0, 0},                  {10, 9, 3, 6, TablePart::kNoEnd},  // a part past the last is the last
        {TablePart::kNoEnd, 1, 3, TablePart::kNoEnd / 3, TablePart::kNoEnd / 3 * 2},
    };
    for (const auto& c : cases) {
        const TablePart part = tablePart(c.units, c.part, c.partCount);
        EXPECT_EQ(part.first, c.first) << c.units << " " << c.part << "/" << c.partCount;
        EXPECT_EQ(part.end, c.end) << c.units << " " << c.part << "/" << c.partCount;
    }
}

// The records of one part of a read (the whole table with partCount 1), in batches of two.
ShownRecords loadPart(const std::string& path, std::size_t part, std::size_t partCount) {
    ReadOptions options = readOptions();
    options.batchRecords = 2;
    options.part = part;
    options.partCount = partCount;
    RecordingObserver observer;
    options.observer = &observer;
    const std::unique_ptr<TableReader> reader = openTable(path, options);
    MemoryTable batch;
    ShownRecords records;
    for (const ShownRecords& kept : shownBatches(*reader, batch)) records.insert(records.end(), kept.begin(), kept.end());
    return records;
}

// Whatever the number of parts, the parts one after the other hold the records of the whole
// load: no record twice, none left out, deleted dBase records left out wherever they fall,
// Paradox tables of one and of several blocks.
TEST(TablePart, ThePartsOfALoadTogetherHoldTheRecordsOfTheWholeLoad) {
    TempDir dir;
    DbfBuilder builder(0x03);
    builder.field("NAME", 'C', 8).field("QTY", 'N', 4);
    for (int r = 0; r < 11; ++r) builder.record({"n" + std::to_string(r), std::to_string(r)}, r == 0 || r == 5 || r == 10);
    builder.write(dir.file("t.dbf"));
    copyTestData("paradox/CUSTOMER.DB", dir.file("customer.db"));
    copyTestData("paradox/CUSTOMER.MB", dir.file("customer.mb"));
    copyTestData("paradox/HERCULES.DB", dir.file("hercules.db"));
    copyTestData("paradox/HERCULES.MB", dir.file("hercules.mb"));
    for (const std::string& path : {dir.file("t.dbf"), dir.file("customer.db"), dir.file("hercules.db")}) {
        const ShownRecords whole = loadPart(path, 0, 1);
        ASSERT_FALSE(whole.empty()) << path;
        for (const std::size_t partCount : {2u, 3u, 7u, 40u}) {
            std::vector<std::vector<std::string>> joined;
            for (std::size_t part = 0; part < partCount; ++part) {
                const ShownRecords records = loadPart(path, part, partCount);
                joined.insert(joined.end(), records.begin(), records.end());
            }
            EXPECT_EQ(joined, whole) << path << " in " << partCount << " parts";
        }
    }
}

}  // namespace
}  // namespace korvane::test
