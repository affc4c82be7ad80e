#pragma once

// What the damaged-table sweeps share: finding the tables of a folder with their companion
// files, writing a (damaged) copy of one under fixed names, and a watchdog that ends the test
// process when one case does not finish, so a hang shows as a named failure.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/damage_plan.h"
#include "support/temp_dir.h"

namespace korvane::test {

// One table found on disk: the path of each of its files by role.
struct TableOnDisk {
    std::string label;  // the table's path below the searched folder
    std::map<std::string, std::filesystem::path> paths;
    std::map<std::string, std::string> extensions;  // role -> extension the copy keeps
};

// Every table of one format below root (dbase: .dbf with .dbt/.fpt and .mdx; paradox: .db
// with .mb) whose files together hold at most maxBytes, sorted by path.
std::vector<TableOnDisk> findTables(const std::string& root, bool dbase, std::uintmax_t maxBytes);

TableFiles readFiles(const TableOnDisk& table);
std::int64_t totalBytes(const TableFiles& files);

// Writes the table's files into dir as "t" + extension, the damaged one changed; returns the
// path of the table file. The copies of another table in dir are removed first.
std::string writeCopy(const TempDir& dir, const TableOnDisk& table, const TableFiles& files, const Damage* damage);

// One part of a kept fuzz input as a file: written when the input reaches it, removed
// otherwise, so no file of an earlier input stays behind.
void placePart(const std::string& path, const std::optional<std::string_view>& part);

// Ends the process with a message naming the case when one case runs longer than the limit.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // A new case begins; its time starts now.
    void arm(std::string label);

private:
    void watch();

    std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string label_;
    std::chrono::steady_clock::time_point deadline_{};
    bool done_ = false;
    std::thread thread_;
};

// Generous enough for a sanitizer build on a busy machine; a hang never ends.
inline constexpr std::chrono::seconds kCaseTimeLimit{120};

}  // namespace korvane::test
