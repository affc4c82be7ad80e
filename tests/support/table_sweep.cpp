#include "support/table_sweep.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "common/ascii.h"
#include "support/files.h"

namespace korvane::test {

namespace fs = std::filesystem;

namespace {

// The file beside table whose name is the table's stem with extension, in any letter case.
std::optional<fs::path> companionOf(const fs::path& table, const std::string& extension) {
    const std::string wanted = table.stem().string() + extension;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(table.parent_path(), ec)) {
        if (entry.is_regular_file() && equalsIgnoringAsciiCase(entry.path().filename().string(), wanted)) return entry.path();
    }
    return std::nullopt;
}

}  // namespace

std::vector<TableOnDisk> findTables(const std::string& root, bool dbase, std::uintmax_t maxBytes) {
    std::vector<TableOnDisk> tables;
    for (const std::string& found : filesBelow(root, dbase ? ".dbf" : ".db")) {
        const fs::path path(found);
        TableOnDisk table;
        table.label = fs::relative(path, root).string();
        table.paths["table"] = path;
        table.extensions["table"] = dbase ? ".dbf" : ".db";
        const auto add = [&](const std::string& role, const std::string& extension) {
            if (table.paths.count(role)) return;
            if (auto companion = companionOf(path, extension)) {
                table.paths[role] = *companion;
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
        std::error_code ec;
        std::uintmax_t total = 0;
        for (const auto& [role, file] : table.paths) total += fs::file_size(file, ec);
        if (total <= maxBytes) tables.push_back(std::move(table));
    }
    std::sort(tables.begin(), tables.end(), [](const TableOnDisk& a, const TableOnDisk& b) { return a.label < b.label; });
    return tables;
}

TableFiles readFiles(const TableOnDisk& table) {
    TableFiles files;
    for (const auto& [role, path] : table.paths) files[role] = readFile(path.string());
    return files;
}

std::int64_t totalBytes(const TableFiles& files) {
    std::int64_t total = 0;
    for (const auto& [role, bytes] : files) total += static_cast<std::int64_t>(bytes.size());
    return total;
}

std::string writeCopy(const TempDir& dir, const TableOnDisk& table, const TableFiles& files, const Damage* damage) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir.path(), ec)) fs::remove(entry.path(), ec);
    for (const auto& [role, bytes] : files) {
        const std::string name = "t" + table.extensions.at(role);
        writeFile(dir.file(name), damage && damage->file == role ? applyDamage(bytes, *damage) : bytes);
    }
    return dir.file("t" + table.extensions.at("table"));
}

void placePart(const std::string& path, const std::optional<std::string_view>& part) {
    if (part)
        writeFile(path, *part);
    else
        ::unlink(path.c_str());
}

Watchdog::Watchdog(std::chrono::seconds limit) : limit_(limit), thread_([this] { watch(); }) {}

Watchdog::~Watchdog() {
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Watchdog::arm(std::string label) {
    std::lock_guard lock(mutex_);
    label_ = std::move(label);
    deadline_ = std::chrono::steady_clock::now() + limit_;
}

void Watchdog::watch() {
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

}  // namespace korvane::test
