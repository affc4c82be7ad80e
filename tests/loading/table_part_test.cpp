#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loading/table_load.h"
#include "loading/table_part.h"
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

// Keeps the records of every chunk, shown as text.
class KeptRecords : public ChunkConsumer {
public:
    void takeRecords(MemoryTable& table) override {
        for (std::size_t r = 0; r < table.recordCount(); ++r) records.push_back(shownRecord(table, r));
    }
    std::vector<std::vector<std::string>> records;
};

// The records of one part of a load (the whole table with partCount 1), in chunks of two.
std::vector<std::vector<std::string>> loadPart(TableKind kind, const std::string& path, std::size_t part,
                                               std::size_t partCount) {
    MemoryTable table;
    LoadRequest request = prepareLoad(kind, path, table);
    KeptRecords kept;
    request.chunks = &kept;
    request.chunkRecords = 2;
    request.part = part;
    request.partCount = partCount;
    RecordingObserver observer;
    loadTable(request, observer);
    return kept.records;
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
    const struct {
        TableKind kind;
        std::string path;
    } tables[] = {{TableKind::Dbase, dir.file("t.dbf")},
                  {TableKind::Paradox, dir.file("customer.db")},
                  {TableKind::Paradox, dir.file("hercules.db")}};
    for (const auto& table : tables) {
        const std::vector<std::vector<std::string>> whole = loadPart(table.kind, table.path, 0, 1);
        ASSERT_FALSE(whole.empty()) << table.path;
        for (const std::size_t partCount : {2u, 3u, 7u, 40u}) {
            std::vector<std::vector<std::string>> joined;
            for (std::size_t part = 0; part < partCount; ++part) {
                const std::vector<std::vector<std::string>> records = loadPart(table.kind, table.path, part, partCount);
                joined.insert(joined.end(), records.begin(), records.end());
            }
            EXPECT_EQ(joined, whole) << table.path << " in " << partCount << " parts";
        }
    }
}

}  // namespace
}  // namespace korvane::test
