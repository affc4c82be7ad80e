#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "common/exception.h"
#include "loading/memory_table.h"
#include "loading/table_reader.h"
#include "program_sandbox.h"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUnsupported = " Unsupported database file.";

// The files of the corpus that still do not convert, each with what its refusal says. Only
// files that are not readable tables belong here.
const std::map<std::string, std::string> kStillRefused = {
    {"DANS-KNAW_dans-dbf-lib/src/test/resources/dbase3plus/fileExceptions/EMPTY.DBF", "Operation aborted"},  // one byte
    {"infused_dbf/spec/fixtures/dbase_02.dbf", "Invalid DBF file."},  // a field without a name
    {"infused_dbf/spec/fixtures/polygon.dbf", "Invalid field count: 0"},  // type byte 0x00, no descriptor
    {"yellowfeather_DbfDataReader/test/fixtures/FolderRoot.dbf", "Invalid DBF file."},  // type '7'
};

std::set<std::string> tableDirectories(const fs::path& root) {
    std::set<std::string> directories;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::string extension = entry.path().extension().string();
        for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (extension == ".db" || extension == ".dbf") directories.insert(entry.path().parent_path().string());
    }
    return directories;
}

// Why a table does not load, as the loading path says it.
std::string refusalOf(const std::string& path) {
    if (!tableKindOf(path)) return "not a table name";
    try {
        MemoryTable table;
        openTable(path, ReadOptions{})->prepareBatch(table);
    } catch (const std::exception& error) {
        const std::string message = error.what();
        return message.empty() ? "refused silently (header or record length 0, or no header)" : message;
    }
    return "opens, but the batch refused it";
}

// Every directory of the corpus through the batch, as a user converts it; the tables the
// batch calls unsupported are listed with their reasons.
TEST(CorpusBatchSweep, OnlyFilesThatAreNotReadableTablesAreRefused) {
    const fs::path corpus = KORVANE_SHARED_CORPUS;
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no shared corpus at " << corpus;
    std::map<std::string, std::string> refused;
    int directories = 0;
    for (const std::string& directory : tableDirectories(corpus)) {
        ProgramSandbox box;
        const ProgramRun run = box.run({"-c", "-i", directory, "-o", box.path("out"), "-f", "text"});
        ASSERT_TRUE(run.started) << run.err;
        ++directories;
        // Refusals are errors, with their reasons after the line.
        std::istringstream lines(run.err);
        std::string line;
        while (std::getline(lines, line)) {
            const std::size_t at = line.find(kUnsupported);
            if (at == std::string::npos) continue;
            const std::string path = line.substr(0, at);
            refused[fs::relative(path, corpus).string()] = refusalOf(path);
        }
    }
    EXPECT_GT(directories, 0);
    std::ostringstream report;
    for (const auto& [path, reason] : refused) report << "  " << path << ": " << reason << "\n";
    std::cout << "Tables of the corpus the batch still refuses (" << refused.size() << "):\n" << report.str();
    RecordProperty("refused", report.str());
    for (const auto& [path, reason] : refused) {
        const auto known = kStillRefused.find(path);
        if (known == kStillRefused.end()) {
            ADD_FAILURE() << path << " is refused: " << reason;
        } else {
            EXPECT_NE(reason.find(known->second), std::string::npos) << path << ": " << reason;
        }
    }
}

}  // namespace
}  // namespace korvane::test
