#include "batch/input_tables.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "app/find_files.h"
#include "batch/batch_messages.h"
#include "common/exception.h"
#include "common/file_names.h"
#include "loading/table_kind.h"

namespace korvane {
namespace fs = std::filesystem;
namespace {

std::string withDelimiter(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// The entries of a folder whose names match a mask and that are no folders: regular files,
// and also FIFOs and devices, so that they are refused by name rather than passed over.
std::vector<std::string> entriesMatching(const std::string& folder, std::string_view mask) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (matchesMask(name, mask)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        struct stat info {};
        // An entry stat does not see (a dangling link) names nothing to convert.
        if (::stat((folder + name).c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) paths.push_back(folder + name);
    }
    return paths;
}

// A folder's tables: its "*.dbf" entries, then its "*.db" entries.
std::vector<std::string> tablesOfFolder(const std::string& folder) {
    std::vector<std::string> tables = entriesMatching(folder, "*.dbf");
    for (std::string& path : entriesMatching(folder, "*.db")) tables.push_back(std::move(path));
    return tables;
}

// The subfolders of a folder in name order, leaving out those reached through a link.
std::vector<std::string> subfoldersOf(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kindError;
        if (it->is_directory(kindError) && !it->is_symlink(kindError)) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void listFolder(const std::string& folder, const std::string& subfolder, bool recursive,
                std::vector<InputTable>& tables) {
    for (std::string& path : tablesOfFolder(folder)) tables.push_back({std::move(path), subfolder});
    if (!recursive) return;
    for (const std::string& name : subfoldersOf(folder))
        listFolder(withDelimiter(folder + name), subfolder.empty() ? name : subfolder + "/" + name, true, tables);
}

std::string missingInput(const std::string& path, const std::string& reason) {
    return format(batch_messages::kInputGaveNothing, path.c_str(), reason.c_str());
}

// What names the same file twice names it the same way here.
std::string identityOf(const std::string& path) {
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(path, ec);
    return ec ? path : canonical.string();
}

}  // namespace

InputListing listInputs(const std::vector<std::string>& inputPaths, bool recursive) {
    InputListing listing;
    std::set<std::string> seen;
    for (const std::string& input : inputPaths) {
        std::vector<InputTable> tables;
        struct stat info {};
        if (input.empty()) {
            listing.missing.push_back(missingInput(input, batch_messages::kEmptyInput));
            continue;
        }
        if (::stat(input.c_str(), &info) != 0) {
            listing.missing.push_back(missingInput(input, std::strerror(errno)));
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            listFolder(withDelimiter(input), "", recursive, tables);
            if (tables.empty()) {
                const bool hasSubfolders = !recursive && !subfoldersOf(input).empty();
                listing.missing.push_back(missingInput(
                    input, hasSubfolders ? batch_messages::kFolderHasOnlySubfolders : batch_messages::kFolderHasNoTable));
            }
        } else {
            tables.push_back({input, ""});
        }
        for (InputTable& table : tables) {
            if (seen.insert(identityOf(table.path)).second) listing.tables.push_back(std::move(table));
        }
    }
    return listing;
}

std::optional<std::string> inputRefusal(const std::string& tablePath) {
    struct stat info {};
    if (::stat(tablePath.c_str(), &info) != 0) return std::string(std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return std::string(batch_messages::kNotARegularFile);
    if (!tableKindOf(tablePath)) return std::string(batch_messages::kNotATable);
    return std::nullopt;
}

}  // namespace korvane
