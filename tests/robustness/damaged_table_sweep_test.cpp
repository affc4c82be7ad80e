// Damaged tables loaded the way the batch loads them: every Paradox fixture and small corpus
// table (with its blob file), and every dBase fixture (with its memo and index), cut at many
// lengths and changed at the bytes the readers trust. Each copy either loads, with the fields
// it cannot copy logged as whole lines carrying the readers' per-field messages, or is
// refused with one of the readers' table messages; no case crashes, hangs or needs memory out
// of proportion to its files. The kept fuzz inputs of the Paradox reader are loaded too.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "../../fuzz/support/fuzz_input.h"
#include "robustness/loader_sweep_support.h"
#include "support/allocation_meter_operators.h"
#include "support/files.h"
#include "support/scoped_process_context.h"
#include "support/table_sweep.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::regex> patterns(std::initializer_list<const char*> texts) {
    std::vector<std::regex> list;
    for (const char* text : texts) list.emplace_back(text);
    return list;
}

const char* const kParadoxHint = R"(; make sure .* is a valid Paradox table \(\.db\) file, or try supplying manual (parameters|field definitions)\.)";

// What ends a Paradox load: the table file's checks, its pages, and a field type that the
// memory table has no field for.
const std::vector<std::regex>& paradoxRefusals() {
    static const std::vector<std::regex> list = [] {
        const std::string hint = kParadoxHint;
        return std::vector<std::regex>{
            std::regex("Null record size" + hint),
            std::regex(R"(Bad header size \(-?\d+ bytes\))" + hint),
            std::regex(R"(Bad file identifier \(0x[0-9A-F]{2}\); make sure '.*' is a valid Paradox table \(\.db\) file, or try supplying manual parameters\.)"),
            std::regex(R"(Bad page size \(-?\d+ bytes\); try supplying manual parameters\.)"),
            std::regex(R"(Bad table version \(0x[0-9A-F]{2}\))" + hint),
            std::regex("Table has no fields" + hint),
            std::regex(R"(Cannot locate field definition table entry point; try supplying them manually\.)"),
            std::regex(R"(Field \d+ has no name; this may indicate problems with the field definition table or the whole header\..*)"),
            std::regex(R"(Bad \.db file size: \d+ bytes\.)"),
            std::regex(R"(\.db file (seek|read) error\.)"),
            std::regex(R"(Field '.*' is of an unknown type)"),
        };
    }();
    return list;
}

// What the memory table says about a value it cannot take; both loaders log these per field.
const std::vector<std::regex>& memoryTableFieldErrors() {
    static const std::vector<std::regex> list = patterns({
        R"(.* is not a valid value for field '.*'\. The allowed range is .* to .*)",
        R"(Invalid type conversion for field '.*')",
        R"('.*' is not a valid boolean value for field '.*')",
        R"(.* is not a valid date and time for field '.*')",
        R"(Field '.*' is not a blob field)",
    });
    return list;
}

const std::vector<std::regex>& paradoxFieldErrors() {
    static const std::vector<std::regex> list = patterns({
        R"(Cannot access field '.*' \(type \w+\) as (a string|a boolean|an integer|a floating point|a date/time|a blob) value\.)",
        R"(Bad BCD value: '.*'\.)",
        R"(Unknown field type: '.*'\.)",
        R"(Destination is not a blob field\.)",
        R"(Value of field '.*' is outside the integer range\.)",
        R"(Field '.*' lies outside the record \(offset \d+, \d+ bytes; record size \d+ bytes\)\.)",
        R"(Attempt to read data outside field buffer \(Offset=-?\d+; field buffer size=\d+ bytes\)\.)",
        R"(Bad page type in blob header \(0x[0-9A-F]{2}\); make sure this is a valid blob \(\.mb\) file, or try skipping blob header checks\.)",
        R"(Bad blob header size \(-?\d+ bytes\); make sure this is a valid blob \(\.mb\) file, or try skipping blob header checks\.)",
        R"(Bad blob file size \(\d+ bytes\); make sure this is a valid blob \(\.mb\) file, or try skipping blob header checks\.)",
        R"(Bad blob page type \(0x[0-9A-F]{2}\)\.)",
        R"(Bad blob page size \(-?\d+ bytes\)\.)",
        R"(Bad blob data size \(-?\d+ bytes\)\.)",
        R"(Blob has been modified; try ignoring blob version number\.)",
        R"(Bad blob suballocation index \(0x[0-9A-F]{2}\)\.)",
        R"(\.mb file (seek|read) error\.)",
        R"(Cannot open file ".*"\. .*)",
        // what a cut last page held
        R"(Bad \.db file size: \d+ bytes; the last \d+ bytes fill no whole page and were not read\.)",
        R"(Bad \.db file size: \d+ bytes; the last page is cut short: \d+ of the \d+ records it names lie whole in the file and were read\.)",
        // the platform's conversion error for a time of day of 24 hours or more
        R"(Invalid argument to time encode)",
        // a table whose last page is cut short, read (as the batch reads it) with its whole pages
        R"(Bad \.db file size: \d+ bytes; the last \d+ bytes fill no whole page and were not read\.)",
    });
    return list;
}

const std::vector<std::regex>& dbaseRefusals() {
    static const std::vector<std::regex> list = patterns({
        R"(Invalid DBF file\.)",
        R"(Invalid field count: -?\d+ \(must be between 1 and 4095\)\.)",
        R"(Operation aborted)",
    });
    return list;
}

const std::vector<std::regex>& dbaseFieldErrors() {
    static const std::vector<std::regex> list = patterns({
        R"(Cannot access field '.*' as type \w+)",
        R"(Invalid class typecast)",
        // a file cut short, and a memo file that values name but that cannot be opened
        R"(The file ends after \d+ of the \d+ records its header states\.)",
        R"(Cannot open file ".*"\. .*)",
    });
    return list;
}

// Loads may hold the memory table as well as the reader's buffers.
std::int64_t memoryAllowance(std::int64_t fileBytes) { return 64 * fileBytes + 16 * 1024 * 1024; }

struct SweepCounts {
    int loaded = 0;
    int refused = 0;
    int loggedFields = 0;
};

class DamagedTableLoads : public ::testing::Test {
protected:
    void loadCase(const std::string& tablePath, const std::string& label, std::int64_t fileBytes, bool dbase) {
        const AllocationScope memory;
        LoadOutcome outcome;
        try {
            outcome = loadAsBatchDoes(tablePath, logSeen_);
        } catch (const std::exception& e) {
            ADD_FAILURE() << label << ": escaped " << typeid(e).name() << " \"" << e.what() << "\"";
            return;
        }
        EXPECT_LE(memory.peakAboveStart(), memoryAllowance(fileBytes)) << label;
        if (outcome.loaded) {
            ++counts_.loaded;
        } else {
            ++counts_.refused;
            EXPECT_TRUE(matchesAny(outcome.refusal, dbase ? dbaseRefusals() : paradoxRefusals()))
                << label << ": " << outcome.refusalClass << " \"" << outcome.refusal << "\"";
        }
        const auto& fieldErrors = dbase ? dbaseFieldErrors() : paradoxFieldErrors();
        for (const std::string& line : outcome.loggedLines) {
            std::string message;
            if (isLogHeaderLine(line)) continue;
            ++counts_.loggedFields;
            ASSERT_TRUE(isWholeLogEntry(line, &message)) << label << ": log line \"" << line << "\"";
            const std::string reported = withoutRepeatCount(message);
            EXPECT_TRUE(matchesAny(reported, fieldErrors) || matchesAny(reported, memoryTableFieldErrors()))
                << label << ": logged \"" << message << "\"";
        }
    }

    void sweep(const std::vector<TableOnDisk>& tables, bool dbase) {
        const TempDir dir;
        Watchdog watchdog(kCaseTimeLimit);
        for (const TableOnDisk& table : tables) {
            const TableFiles files = readFiles(table);
            const std::int64_t bytes = totalBytes(files);
            for (const Damage& damage : dbase ? dbaseDamages(files) : paradoxDamages(files)) {
                const std::string label = table.label + ", " + damage.describe();
                watchdog.arm(label);
                loadCase(writeCopy(dir, table, files, &damage), label, bytes, dbase);
            }
        }
    }

    const TempDir home_;
    ScopedProcessContext globals_{home_.path()};
    std::size_t logSeen_ = 0;
    SweepCounts counts_;
};

TEST_F(DamagedTableLoads, ParadoxFixturesLoadWithLoggedFieldsOrAreRefused) {
    std::vector<TableOnDisk> tables = findTables(testDataPath("paradox"), false, 1 << 20);
    for (TableOnDisk& t : findTables(testDataPath("viewer"), false, 1 << 20)) tables.push_back(t);
    ASSERT_GE(tables.size(), 7u);
    sweep(tables, false);
    EXPECT_GT(counts_.loaded, 100);
    EXPECT_GT(counts_.refused, 100);
    EXPECT_GT(counts_.loggedFields, 0);
}

TEST_F(DamagedTableLoads, ParadoxCorpusTablesLoadWithLoggedFieldsOrAreRefused) {
    const std::string corpus = sharedCorpusPath();
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no shared corpus at " << corpus;
    const std::vector<TableOnDisk> tables = findTables(corpus, false, 64 * 1024);
    ASSERT_FALSE(tables.empty());
    sweep(tables, false);
    EXPECT_GT(counts_.loaded, 0);
}

TEST_F(DamagedTableLoads, DbaseFixturesLoadWithLoggedFieldsOrAreRefused) {
    std::vector<TableOnDisk> tables = findTables(testDataPath("dbase"), true, 1 << 20);
    for (TableOnDisk& t : findTables(testDataPath("viewer"), true, 1 << 20)) tables.push_back(t);
    ASSERT_GE(tables.size(), 9u);
    sweep(tables, true);
    EXPECT_GT(counts_.loaded, 100);
    EXPECT_GT(counts_.refused, 100);
}

TEST_F(DamagedTableLoads, DbaseCorpusTablesLoadWithLoggedFieldsOrAreRefused) {
    const std::string corpus = sharedCorpusPath();
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no shared corpus at " << corpus;
    const std::vector<TableOnDisk> tables = findTables(corpus, true, 64 * 1024);
    ASSERT_FALSE(tables.empty());
    sweep(tables, true);
    EXPECT_GT(counts_.loaded, 0);
}

// Inputs the fuzzer found in the Paradox reader, kept once the fault was fixed.
TEST_F(DamagedTableLoads, KeptParadoxFuzzInputsLoadOrAreRefused) {
    const fs::path kept = sourcePath("fuzz/regressions/paradox");
    if (!fs::is_directory(kept)) GTEST_SKIP() << "no kept Paradox inputs";
    const TempDir dir;
    Watchdog watchdog(kCaseTimeLimit);
    for (const auto& entry : fs::directory_iterator(kept)) {
        const std::string input = readFile(entry.path().string());
        const auto parts = fuzz::splitParts(input, 2);
        placePart(dir.file("t.db"), parts[0]);
        placePart(dir.file("t.mb"), parts[1]);
        watchdog.arm(entry.path().filename().string());
        loadCase(dir.file("t.db"), entry.path().filename().string(), static_cast<std::int64_t>(input.size()) * 2, false);
    }
}

}  // namespace
}  // namespace korvane::test
