// The read-only promise: tables made read-only, loaded and exported in every format (a
// damaged table and a damaged blob file among them, so the log is written too), keep their
// bytes, sizes, modification and change times; their directory gains nothing; and no file
// appears or changes anywhere but the exports, the settings file and the exception log.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <regex>

#include "robustness/program_sandbox.h"
#include "support/damage_plan.h"
#include "support/files.h"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

struct Entry {
    bool directory = false;
    std::int64_t size = 0;
    mode_t mode = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;  // any write, truncation or attribute change moves it
    std::string bytes;

    bool operator==(const Entry&) const = default;
};

// Every file and directory below root (the caught output excepted), by relative path.
std::map<std::string, Entry> snapshot(const fs::path& root, const fs::path& skip) {
    std::map<std::string, Entry> entries;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        if (item.path() == skip || item.path().parent_path() == skip) continue;
        struct stat info {};
        if (::lstat(item.path().c_str(), &info) != 0) continue;
        Entry e;
        e.directory = S_ISDIR(info.st_mode);
        e.size = info.st_size;
        e.mode = info.st_mode;
        e.modifiedNs = info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec;
        e.changedNs = info.st_ctim.tv_sec * 1'000'000'000LL + info.st_ctim.tv_nsec;
        if (!e.directory) e.bytes = readFile(item.path().string());
        entries[fs::relative(item.path(), root).string()] = std::move(e);
    }
    return entries;
}

// What a run may write: exports (with the XML export's style sheet) and, in its settings
// folder, the settings file and the day's exception log.
bool mayBeWritten(const std::string& relative) {
    static const std::regex allowed(R"(out|out/[^/]+\.(html|xls|txt|xml|xsl)|settings|settings/zrPDX\.ini|settings/zrExcept_PDX_\d{4}_\d\d_\d\d\.log)");
    return std::regex_match(relative, allowed);
}

TEST(ReadOnlyPromise, LoadingAndExportingChangeNoTableFileAndWriteOnlyExportsSettingsAndLog) {
    const ProgramSandbox box;
    const std::string tables = box.path("tables");
    for (const auto& [fixture, name] : std::vector<std::pair<std::string, std::string>>{
             {"dbase/customer.DBF", "customer.dbf"}, {"dbase/customer.DBT", "customer.dbt"},
             {"dbase/customer.MDX", "customer.mdx"}, {"dbase/vfp9_memo_bs1.dbf", "fox.dbf"},
             {"dbase/vfp9_memo_bs1.fpt", "fox.fpt"}, {"paradox/CUSTOMER.DB", "orders.db"},
             {"paradox/CUSTOMER.MB", "orders.mb"}, {"paradox/HERCULES.DB", "hercules.db"},
             {"paradox/HERCULES.MB", "hercules.mb"}, {"paradox/HERCULES.DB", "blobhead.db"}}) {
        copyTestData(fixture, tables + "/" + name);
    }
    copyDamagedTestData("paradox/HERCULES.MB", tables + "/blobhead.mb", setByte(0, 1));
    copyDamagedTestData("paradox/CUSTOMER.DB", tables + "/nofields.db", setByte(33, 0));
    for (const auto& entry : fs::directory_iterator(tables)) {
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    fs::permissions(tables, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

    const fs::path root = box.root();
    const fs::path captured = box.path("captured");
    const auto before = snapshot(root, captured);
    for (const char* format : {"html", "excel", "text", "xml"}) {
        const ProgramRun run = box.run({"-c", "-e", "-i", tables, "-o", box.path("out"), "-f", format});
        EXPECT_EQ(run.exitCode, 3) << format << "\n" << run.out << run.err;  // nofields.db is refused
        EXPECT_NE(run.err.find("nofields.db Unsupported database file. "), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Export Error."), std::string::npos) << run.err;
    }
    const auto after = snapshot(root, captured);

    for (const auto& [path, entry] : before) {
        const auto now = after.find(path);
        ASSERT_NE(now, after.end()) << path << " was removed";
        if (mayBeWritten(path)) continue;
        EXPECT_EQ(now->second.bytes, entry.bytes) << path;
        EXPECT_EQ(now->second.size, entry.size) << path;
        EXPECT_EQ(now->second.mode, entry.mode) << path;
        EXPECT_EQ(now->second.modifiedNs, entry.modifiedNs) << path;
        EXPECT_EQ(now->second.changedNs, entry.changedNs) << path;
    }
    int exports = 0, logs = 0;
    for (const auto& [path, entry] : after) {
        if (before.count(path)) continue;
        EXPECT_TRUE(mayBeWritten(path)) << path << " was written";
        exports += path.rfind("out/", 0) == 0;
        logs += path.find("zrExcept_PDX_") != std::string::npos;
    }
    // Five tables in four formats, and the XML export's style sheet once per table.
    EXPECT_EQ(exports, 5 * 4 + 5);
    EXPECT_EQ(logs, 1);
}

}  // namespace
}  // namespace korvane::test
