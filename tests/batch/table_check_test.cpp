/*
 * Runs checkTable over whole, shortened, damaged and incomplete tables and looks at the verdict
 * and facts it returns. Each entry of a case table builds its files in a temporary directory, and
 * one parameterised test checks the result and that nothing was logged. A separate test takes one
 * damaged table through the text report and the JSON output, and lets Python parse the latter.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "batch/table_check.h"
#include "common/host_codepage.h"
#include "support/captured_log.h"
#include "support/damage_plan.h"
#include "support/dbf_builder.h"
#include "support/files.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {
namespace fs = std::filesystem;

TableCheck check(const std::string& path) {
    ReadOptions options;
    options.hostPages = hostCodePages();
    return checkTable(path, options);
}

// A dBase III table of three records, the last one deleted.
void writeThreeRecords(const std::string& path, std::uint32_t storedCount = 3) {
    // The header's count is set apart from the records written. The default of 3 agrees with them,
    // while any other value makes the header contradict the file.
    DbfBuilder builder(0x03);
    builder.field("NAME", 'C', 8).storedRecordCount(storedCount);
    builder.record({"one"}).record({"two"}).record({"three"}, true);
    builder.write(path);
}

// One scenario: make runs first and returns the path to check, then expect gets the finished
// result.
struct CheckCase {
    // Becomes part of the test's name, so it must be unique and hold only characters that
    // GoogleTest accepts there.
    const char* name;
    std::function<std::string(const TempDir&)> make;  // writes the table, returns its path
    std::function<void(const TableCheck&)> expect;
};

const CheckCase kCases[] = {
    {"WholeTable",
     [](const TempDir& dir) {
         copyTestData("dbase/dbase_31.dbf", dir.file("t.dbf"));
         return dir.file("t.dbf");
     },
     [](const TableCheck& c) {
         EXPECT_EQ(c.verdict, CheckVerdict::Whole);
         EXPECT_EQ(c.kind, "dBase");
         EXPECT_EQ(c.statedCodePage, 1252);
         EXPECT_EQ(c.statedRecords, 77);
         EXPECT_EQ(c.foundRecords, 77u);
         EXPECT_EQ(c.deletedRecords, 0);
         EXPECT_EQ(c.companion, CompanionState::None);
         EXPECT_TRUE(c.unreadable.empty());
     }},
    {"DeletedRecordsAreCountedApart",
     [](const TempDir& dir) {
         writeThreeRecords(dir.file("d.dbf"));
         return dir.file("d.dbf");
     },
     [](const TableCheck& c) {
         EXPECT_EQ(c.verdict, CheckVerdict::Whole);
         EXPECT_EQ(c.statedRecords, 3);
         // Found records leave out the deleted one: 2 found and 1 deleted add up to the 3 stated,
         // so the table still counts as whole.
         EXPECT_EQ(c.foundRecords, 2u);
         EXPECT_EQ(c.deletedRecords, 1);
     }},
    {"AFileShorterThanItsHeaderSaysIsIncomplete",
     [](const TempDir& dir) {
         writeThreeRecords(dir.file("short.dbf"), 10);
         return dir.file("short.dbf");
     },
     [](const TableCheck& c) {
         // The header promises 10 records but only 3 were written, one of them deleted, which
         // leaves 2 found.
         EXPECT_EQ(c.verdict, CheckVerdict::Incomplete);
         EXPECT_EQ(c.statedRecords, 10);
         EXPECT_EQ(c.foundRecords, 2u);
         // The reader's word for it belongs to no field.
         for (const UnreadableValues& values : c.unreadable) EXPECT_EQ(values.field, "") << values.firstMessage;
     }},
    {"AMissingMemoFileIsIncomplete",
     [](const TempDir& dir) {
         // Only the table is copied, without its .DBT file, so the memo file it needs is absent.
         copyTestData("dbase/cars.DBF", dir.file("cars.dbf"));
         return dir.file("cars.dbf");
     },
     [](const TableCheck& c) {
         EXPECT_EQ(c.verdict, CheckVerdict::Incomplete);
         EXPECT_EQ(c.companion, CompanionState::Missing);
         // Only the stem is looked for, which leaves the directory and the letter case of the
         // extension open.
         EXPECT_NE(c.companionFile.find("cars"), std::string::npos) << c.companionFile;
     }},
    {"AMemoFileBesideTheTableIsFound",
     [](const TempDir& dir) {
         copyTestData("dbase/cars.DBF", dir.file("cars.dbf"));
         copyTestData("dbase/cars.DBT", dir.file("cars.dbt"));
         return dir.file("cars.dbf");
     },
     [](const TableCheck& c) {
         EXPECT_EQ(c.verdict, CheckVerdict::Whole);
         EXPECT_EQ(c.companion, CompanionState::Found);
     }},
    {"IndexTagsOfTheProductionIndex",
     [](const TempDir& dir) {
         // All three files share one stem in the same directory, which is how the memo and the
         // index are matched to the table.
         for (const char* extension : {"DBF", "DBT", "MDX"})
             copyTestData(std::string("dbase/customer.") + extension, dir.file(std::string("customer.") + extension));
         return dir.file("customer.DBF");
     },
     [](const TableCheck& c) {
         EXPECT_EQ(c.verdict, CheckVerdict::Whole);
         EXPECT_FALSE(c.indexTags.empty());
     }},
    {"BlobValuesThatCannotBeReadAreCountedForTheirField",
     [](const TempDir& dir) {
         copyTestData("paradox/HERCULES.DB", dir.file("h.db"));
         // The blob file is present but damaged, so the companion counts as found although reading
         // values from it fails.
         copyDamagedTestData("paradox/HERCULES.MB", dir.file("h.mb"), setByte(0, 1));
         return dir.file("h.db");
     },
     [](const TableCheck& c) {
         EXPECT_EQ(c.verdict, CheckVerdict::Incomplete);
         EXPECT_EQ(c.kind, "Paradox");
         EXPECT_EQ(c.companion, CompanionState::Found);
         // An assertion that stops here is needed because the next lines use element 0. It leaves
         // only this lambda; the calling test goes on to its log check.
         ASSERT_EQ(c.unreadable.size(), 1u);
         EXPECT_FALSE(c.unreadable[0].field.empty());
         EXPECT_GE(c.unreadable[0].count, 1u);
         EXPECT_GE(c.unreadable[0].firstRecord, 1);  // the first record whose blob the file holds
         EXPECT_NE(c.unreadable[0].firstMessage.find("Bad page type in blob header"), std::string::npos);
     }},
    {"AParadoxTableWithoutItsBlobFile",
     [](const TempDir& dir) {
         copyTestData("paradox/CUSTOMER.DB", dir.file("c.db"));
         return dir.file("c.db");
     },
     [](const TableCheck& c) {
         EXPECT_EQ(c.companion, CompanionState::Missing);
         EXPECT_EQ(c.verdict, CheckVerdict::Incomplete);
         EXPECT_FALSE(c.protectedTable);
     }},
    {"NoTableIsUnreadableWithTheReadersReason",
     [](const TempDir& dir) {
         // One byte is too short for a DBF header. The check must return a result carrying the
         // reason instead of throwing.
         writeFile(dir.file("bad.dbf"), "x");
         return dir.file("bad.dbf");
     },
     [](const TableCheck& c) {
         EXPECT_EQ(c.verdict, CheckVerdict::Unreadable);
         EXPECT_EQ(c.failure, "Invalid DBF file.");
     }},
};

class TableCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(TableCheckTest, FindsWhatTheTableHolds) {
    // The directory must outlive both the check and the expectations, since the files lie in it.
    TempDir dir;
    // Set up before the check runs, so that messages logged while reading are captured too.
    CapturedLog log;  // the check reports to nobody but its caller
    const TableCheck c = check(GetParam().make(dir));
    GetParam().expect(c);
    EXPECT_TRUE(log.entries().empty());
}

// The case name ends the full test name, as in
// Tables/TableCheckTest.FindsWhatTheTableHolds/WholeTable, so a single case can be picked with a
// filter.
INSTANTIATE_TEST_SUITE_P(Tables, TableCheckTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TableCheckReport, TextNamesEveryFactAndJsonParses) {
    TempDir dir;
    // The quotes and the space in the name force the JSON writer to escape the path. The blob file
    // gets the same stem so that it is still paired with the table.
    copyTestData("paradox/HERCULES.DB", dir.file("h \"q\".db"));
    copyDamagedTestData("paradox/HERCULES.MB", dir.file("h \"q\".mb"), setByte(0, 1));
    const TableCheck c = check(dir.file("h \"q\".db"));
    const std::string text = checkReport(c);
    for (const char* label : {"kind:", "code page:", "records:", "memo/blob file:", "protection:", "unreadable:", "verdict:"})
        EXPECT_NE(text.find(label), std::string::npos) << label << "\n" << text;
    // Eight spaces pad "verdict:" to 16 columns, one more than the longest label, "memo/blob
    // file:", takes up.
    EXPECT_NE(text.find("verdict:        incomplete"), std::string::npos) << text;

    const std::string json = checkJson(c);
    // The JSON must stay on one line.
    EXPECT_EQ(json.find('\n'), std::string::npos);
    writeFile(dir.file("check.json"), json);
    // An independent parser reads the JSON back. The script stands in single quotes for the shell
    // and therefore uses only double quotes inside; the file name's own quotes need one more level
    // of escaping for Python.
    const CommandResult parsed = runCommand(
        "python3 -c 'import json,sys; c=json.load(open(sys.argv[1])); "
        "print(c[\"path\"].endswith(\"h \\\"q\\\".db\"), c[\"verdict\"], c[\"unreadable\"][0][\"firstRecord\"] >= 1, "
        "c[\"companion\"][\"state\"])' '" + dir.file("check.json") + "'");
    // 127 is the shell's exit status for a command it can't find.
    if (parsed.exitCode == 127) GTEST_SKIP() << "no python3";
    // Python prints its booleans as True, and the parsed path must end in the name with its quotes
    // restored.
    EXPECT_EQ(parsed.output, "True incomplete True found\n") << json;
}

}  // namespace
}  // namespace korvane::test
