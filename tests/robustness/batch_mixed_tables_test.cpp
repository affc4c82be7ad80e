// A console batch over a directory where good tables lie among damaged ones: each damaged
// table is named with " Unsupported database file." and gets no export, each good table is
// loaded and exported (a table whose blob file is damaged too, its blob fields logged), and
// the run ends with exit code 0.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "robustness/program_sandbox.h"
#include "support/damage_plan.h"
#include "support/files.h"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

struct Damaged {
    const char* name;
    const char* fixture;
    std::vector<Damage> damages;
};

// Each one trips a different check of its reader's open.
const std::vector<Damaged> kDamagedTables = {
    {"version.dbf", "dbase/cars.DBF", {setByte(0, 0x07)}},
    {"nolength.dbf", "dbase/cars.DBF", {setByte(10, 0)}},
    {"badtype.dbf", "dbase/cars.DBF", {setByte(32 + 11, '?')}},
    {"stub.dbf", "dbase/cars.DBF", {cutTo(20)}},
    {"recsize.db", "paradox/CUSTOMER.DB", {setByte(0, 0), setByte(1, 0)}},
    {"headersize.db", "paradox/CUSTOMER.DB", {setByte(3, 0x03)}},
    {"filetype.db", "paradox/CUSTOMER.DB", {setByte(4, 0x05)}},
    {"pagesize.db", "paradox/CUSTOMER.DB", {setByte(5, 0)}},
    {"version.db", "paradox/CUSTOMER.DB", {setByte(57, 2)}},
    {"nofields.db", "paradox/CUSTOMER.DB", {setByte(33, 0)}},
    // The header and less than a page header: no record is left to read.
    {"cut.db", "paradox/CUSTOMER.DB", {cutTo(2052)}},
};

// Copies whose tables are sound; "blobhead" has a blob file with a broken header, "cutmemo"
// a memo file that ends early.
struct Good {
    const char* stem;
    const char* extension;
    std::vector<std::pair<std::string, std::string>> files;  // fixture -> extension of the copy
};

TEST(BatchOverMixedTables, DamagedTablesAreNamedUnsupportedAndTheOthersExported) {
    const ProgramSandbox box;
    const std::string tables = box.path("tables");
    for (const Damaged& d : kDamagedTables) {
        std::string bytes = readFile(testDataPath(d.fixture));
        for (const Damage& damage : d.damages) bytes = applyDamage(bytes, damage);
        writeFile(tables + "/" + d.name, bytes);
    }
    const std::vector<Good> good = {
        {"cars", ".dbf", {{"dbase/cars.DBF", ".dbf"}, {"dbase/cars.DBT", ".dbt"}}},
        {"customer", ".dbf", {{"dbase/customer.DBF", ".dbf"}, {"dbase/customer.DBT", ".dbt"}, {"dbase/customer.MDX", ".mdx"}}},
        {"fox", ".dbf", {{"dbase/vfp9_memo_bs1.dbf", ".dbf"}, {"dbase/vfp9_memo_bs1.fpt", ".fpt"}}},
        {"orders", ".db", {{"paradox/CUSTOMER.DB", ".db"}, {"paradox/CUSTOMER.MB", ".mb"}}},
        {"hercules", ".db", {{"paradox/HERCULES.DB", ".db"}, {"paradox/HERCULES.MB", ".mb"}}},
    };
    for (const Good& g : good) {
        for (const auto& [fixture, extension] : g.files) copyTestData(fixture, tables + "/" + g.stem + extension);
    }
    copyTestData("paradox/HERCULES.DB", tables + "/blobhead.db");
    copyDamagedTestData("paradox/HERCULES.MB", tables + "/blobhead.mb", setByte(0, 1));
    copyTestData("dbase/cars.DBF", tables + "/cutmemo.dbf");
    copyDamagedTestData("dbase/cars.DBT", tables + "/cutmemo.dbt", cutTo(600));

    const ProgramRun run = box.run({"-c", "-e", "-i", tables, "-o", box.path("out"), "-f", "html"});
    // Not every table converted, and blobhead.db was exported with errors.
    EXPECT_EQ(run.exitCode, 3) << run.out << run.err;
    EXPECT_NE(run.err.find(tables + "/blobhead.db: exported with errors (1 reported); the first: "
                                    "Bad page type in blob header (0x01)"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("Tables: 7 converted (1 with errors), " + std::to_string(kDamagedTables.size()) +
                           " refused, 0 not exported; "),
              std::string::npos)
        << run.out;

    for (const Damaged& d : kDamagedTables) {
        const std::string path = tables + "/" + d.name;
        // The table is named among the progress lines, its refusal with the reason among the errors.
        EXPECT_NE(run.out.find(path + "\n"), std::string::npos) << d.name;
        const std::size_t refusal = run.err.find(path + " Unsupported database file. ");
        EXPECT_NE(refusal, std::string::npos) << d.name << "\n" << run.err;
        if (refusal != std::string::npos) {
            const std::size_t reasonStart = refusal + path.size() + std::string(" Unsupported database file. ").size();
            EXPECT_NE(run.err.substr(reasonStart, 1), "\n") << d.name << ": no reason given";
        }
        EXPECT_FALSE(fs::exists(box.path("out") + "/" + fs::path(d.name).stem().string() + ".html")) << d.name;
    }
    std::size_t unsupported = 0;
    for (std::size_t at = run.err.find("Unsupported database file."); at != std::string::npos;
         at = run.err.find("Unsupported database file.", at + 1)) {
        ++unsupported;
    }
    EXPECT_EQ(unsupported, kDamagedTables.size()) << run.err;

    std::vector<std::string> exported;
    for (const Good& g : good) exported.push_back(std::string(g.stem) + g.extension);
    exported.insert(exported.end(), {"blobhead.db", "cutmemo.dbf"});
    for (const std::string& table : exported) {
        const std::string path = tables + "/" + table;
        const std::string html = box.path("out") + "/" + fs::path(table).stem().string() + ".html";
        // Its path, its progress line, "loading done", the export's name, "export done".
        const std::size_t start = run.out.find(path + "\n");
        ASSERT_NE(start, std::string::npos) << table;
        const std::string steps = run.out.substr(start, run.out.find("export done\n", start) - start);
        EXPECT_NE(steps.find("loading done\n" + html + "\n"), std::string::npos) << steps;
        EXPECT_EQ(steps.find("Unsupported"), std::string::npos) << steps;
        const std::string page = readFile(html);
        EXPECT_GT(std::count(page.begin(), page.end(), '\n'), 10) << table;
    }

    // The blob fields that needed the damaged blob file are logged, the export went ahead.
    std::string log;
    for (const auto& entry : fs::directory_iterator(box.path("settings"))) {
        if (entry.path().filename().string().rfind("zrExcept_PDX_", 0) == 0) log += readFile(entry.path().string());
    }
    EXPECT_NE(log.find("Bad page type in blob header (0x01)"), std::string::npos) << log;
}

}  // namespace
}  // namespace korvane::test
