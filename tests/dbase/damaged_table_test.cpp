// Damaged dBase tables: every fixture and every small table of the shared corpus, cut at
// many lengths and changed at the bytes the reader trusts (header, descriptors, first record,
// memo header and blocks, index header and tag pages). Each copy either opens and walks, with
// every value and memo read, or is refused with one of the reader's own messages; no case
// crashes, hangs or needs memory out of proportion to its files. The kept fuzz inputs are
// replayed the same way.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "../../fuzz/support/fuzz_input.h"
#include "../../fuzz/support/walk_dbase.h"
#include "support/allocation_meter_operators.h"
#include "support/files.h"
#include "support/table_sweep.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

// The refusals an open may end with: the table file's errors and the silent abort.
bool isReaderRefusal(const Exception& e) {
    static const std::regex texts[] = {
        std::regex(R"(Invalid DBF file\.)"),
        std::regex(R"(Invalid field count: -?\d+ \(must be between 1 and 4095\)\.)"),
    };
    if (dynamic_cast<const SilentAbort*>(&e) != nullptr) return true;
    if (dynamic_cast<const DbfError*>(&e) == nullptr) return false;
    return std::any_of(std::begin(texts), std::end(texts), [&](const std::regex& r) { return std::regex_match(e.what(), r); });
}

// Memory a walk may hold at its peak: a few times its files (header and record buffers, a
// memo value with its converted copy) plus a fixed allowance for the codec tables.
std::int64_t memoryAllowance(std::int64_t fileBytes) { return 8 * fileBytes + 4 * 1024 * 1024; }

struct SweepCounts {
    int walked = 0;
    int refused = 0;
};

// Opens and walks one copy; failures are reported with the case's label.
void walkCase(const std::string& tablePath, const std::string& label, std::int64_t fileBytes, SweepCounts& counts) {
    const AllocationScope memory;
    try {
        fuzz::walkDbaseTable(tablePath);
        ++counts.walked;
    } catch (const Exception& e) {
        ++counts.refused;
        EXPECT_TRUE(isReaderRefusal(e)) << label << ": " << e.className() << " \"" << e.what() << "\"";
    } catch (const std::exception& e) {
        ADD_FAILURE() << label << ": escaped " << typeid(e).name() << " \"" << e.what() << "\"";
    }
    EXPECT_LE(memory.peakAboveStart(), memoryAllowance(fileBytes)) << label;
}

SweepCounts sweep(const std::vector<TableOnDisk>& tables) {
    const TempDir dir;
    Watchdog watchdog(kCaseTimeLimit);
    SweepCounts counts;
    for (const TableOnDisk& table : tables) {
        const TableFiles files = readFiles(table);
        const std::int64_t bytes = totalBytes(files);
        watchdog.arm(table.label);
        walkCase(writeCopy(dir, table, files, nullptr), table.label, bytes, counts);
        for (const Damage& damage : dbaseDamages(files)) {
            const std::string label = table.label + ", " + damage.describe();
            watchdog.arm(label);
            walkCase(writeCopy(dir, table, files, &damage), label, bytes, counts);
        }
    }
    return counts;
}

TEST(DamagedDbaseTables, FixturesOpenAndWalkOrAreRefusedWithTheReadersMessages) {
    std::vector<TableOnDisk> tables = findTables(testDataPath("dbase"), true, 1 << 20);
    for (TableOnDisk& t : findTables(testDataPath("viewer"), true, 1 << 20)) tables.push_back(t);
    ASSERT_GE(tables.size(), 9u);
    for (const TableOnDisk& table : tables) {
        const TempDir dir;
        EXPECT_NO_THROW(fuzz::walkDbaseTable(writeCopy(dir, table, readFiles(table), nullptr))) << table.label;
    }
    const SweepCounts counts = sweep(tables);
    // Both outcomes occur: the plan reaches past the header checks and trips them too.
    EXPECT_GT(counts.walked, 100);
    EXPECT_GT(counts.refused, 100);
}

TEST(DamagedDbaseTables, SharedCorpusTablesOpenAndWalkOrAreRefusedWithTheReadersMessages) {
    const std::string corpus = sharedCorpusPath();
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no shared corpus at " << corpus;
    const std::vector<TableOnDisk> tables = findTables(corpus, true, 64 * 1024);
    ASSERT_FALSE(tables.empty());
    const SweepCounts counts = sweep(tables);
    EXPECT_GT(counts.walked, 0);
}

// Inputs the fuzzer found, kept once the fault was fixed: table, memo and index in one file.
TEST(DamagedDbaseTables, KeptFuzzInputsOpenAndWalkOrAreRefused) {
    const fs::path kept = sourcePath("fuzz/regressions/dbase");
    ASSERT_TRUE(fs::is_directory(kept));
    const TempDir dir;
    Watchdog watchdog(kCaseTimeLimit);
    SweepCounts counts;
    int inputs = 0;
    for (const auto& entry : fs::directory_iterator(kept)) {
        const std::string input = readFile(entry.path().string());
        const auto parts = fuzz::splitParts(input, 3);
        placePart(dir.file("t.dbf"), parts[0]);
        placePart(dir.file("t.dbt"), parts[1]);
        placePart(dir.file("t.fpt"), parts[1]);
        placePart(dir.file("t.mdx"), parts[2]);
        watchdog.arm(entry.path().filename().string());
        walkCase(dir.file("t.dbf"), entry.path().filename().string(), static_cast<std::int64_t>(input.size()) * 2, counts);
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}

}  // namespace
}  // namespace korvane::test
