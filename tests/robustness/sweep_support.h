#pragma once

// What the damaged-file sweeps share: finding the tables of a directory with their companion
// files, writing a (damaged) copy of one under fixed names, and a watchdog that ends the test
// process when one case does not finish, so a hang shows as a named failure.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../../fuzz/support/fuzz_input.h"
#include "robustness/damage_plan.h"

namespace korvane::robustness {

namespace fs = std::filesystem;

// One table found on disk: the path of each of its files by role.
struct TableOnDisk {
    std::string label;  // the table's path below the searched directory
    std::map<std::string, fs::path> paths;
    std::map<std::string, std::string> extensions;  // role -> extension the copy keeps
};

inline std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

// The file beside table whose name is the table's stem with extension, in any letter case.
inline std::optional<fs::path> companionOf(const fs::path& table, const std::string& extension) {
    const std::string wanted = lowerCase(table.stem().string() + extension);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(table.parent_path(), ec)) {
        if (entry.is_regular_file() && lowerCase(entry.path().filename().string()) == wanted) return entry.path();
    }
    return std::nullopt;
}

// Every table of one format below root (dbase: .dbf with .dbt/.fpt and .mdx; paradox: .db
// with .mb) whose files together hold at most maxBytes, sorted by path.
inline std::vector<TableOnDisk> findTables(const fs::path& root, bool dbase, std::uintmax_t maxBytes) {
    std::vector<TableOnDisk> tables;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return tables;
    for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
        if (!entry.is_regular_file() || lowerCase(entry.path().extension().string()) != (dbase ? ".dbf" : ".db")) continue;
        TableOnDisk table;
        table.label = fs::relative(entry.path(), root).string();
        table.paths["table"] = entry.path();
        table.extensions["table"] = dbase ? ".dbf" : ".db";
        const auto add = [&](const std::string& role, const std::string& extension) {
            if (table.paths.count(role)) return;
            if (auto found = companionOf(entry.path(), extension)) {
                table.paths[role] = *found;
                table.extensions[role] = extension;
            }
        };
        if (dbase) {
            add("memo", ".dbt");
            add("memo", ".fpt");
            add("index", ".mdx");
        } else {
            add("blob", ".mb");
        }
        std::uintmax_t total = 0;
        for (const auto& [role, path] : table.paths) total += fs::file_size(path, ec);
        if (total <= maxBytes) tables.push_back(std::move(table));
    }
    std::sort(tables.begin(), tables.end(), [](const TableOnDisk& a, const TableOnDisk& b) { return a.label < b.label; });
    return tables;
}

inline TableFiles readFiles(const TableOnDisk& table) {
    TableFiles files;
    for (const auto& [role, path] : table.paths) files[role] = fuzz::readWholeFile(path.string());
    return files;
}

inline std::int64_t totalBytes(const TableFiles& files) {
    std::int64_t total = 0;
    for (const auto& [role, bytes] : files) total += static_cast<std::int64_t>(bytes.size());
    return total;
}

// Writes the table's files into dir as "t" + extension, the damaged one changed; returns the
// path of the table file. The copies of another table in dir are removed first.
inline std::string writeCopy(const fuzz::ScratchDir& dir, const TableOnDisk& table, const TableFiles& files,
                             const Damage* damage) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir.path(), ec)) fs::remove(entry.path(), ec);
    for (const auto& [role, bytes] : files) {
        const std::string name = "t" + table.extensions.at(role);
        dir.put(name, damage && damage->file == role ? applyDamage(bytes, *damage) : bytes);
    }
    return dir.file("t" + table.extensions.at("table"));
}

// Ends the process with a message naming the case when one case runs longer than the limit.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit) : limit_(limit), thread_([this] { watch(); }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // A new case begins; its time starts now.
    void arm(std::string label) {
        std::lock_guard lock(mutex_);
        label_ = std::move(label);
        deadline_ = std::chrono::steady_clock::now() + limit_;
    }

private:
    void watch() {
        std::unique_lock lock(mutex_);
        while (!done_) {
            if (!label_.empty() && std::chrono::steady_clock::now() > deadline_) {
                std::fprintf(stderr, "\nA damaged-table case did not end within %lld s: %s\n",
                             static_cast<long long>(limit_.count()), label_.c_str());
                std::fflush(stderr);
                std::_Exit(3);
            }
            wake_.wait_for(lock, std::chrono::milliseconds(200));
        }
    }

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

}  // namespace korvane::robustness
