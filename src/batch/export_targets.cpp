#include "batch/export_targets.h"

#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "common/file_names.h"

namespace korvane {
namespace {

constexpr std::string_view kStandardOutputName = "-";

std::string folderOf(const std::string& outputFolder, const std::string& subfolder) {
    std::string folder = outputFolder;
    if (folder.empty() || folder.back() != '/') folder += '/';
    if (!subfolder.empty()) folder += subfolder + "/";
    return folder;
}

// Indexes of the names that more than one table has.
std::vector<bool> sharedNames(const std::vector<std::string>& names) {
    std::map<std::string, std::size_t> count;
    for (const std::string& name : names) ++count[name];
    std::vector<bool> shared;
    for (const std::string& name : names) shared.push_back(count[name] > 1);
    return shared;
}

}  // namespace

OutputKind outputKindOf(const std::string& outputPath) {
    // Standard output redirected to a file is still no file to replace.
    if (isStandardOutput(outputPath)) return OutputKind::Stream;
    struct stat info {};
    if (::stat(outputPath.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return OutputKind::Folder;
    return S_ISREG(info.st_mode) ? OutputKind::File : OutputKind::Stream;
}

bool isStandardOutput(const std::string& outputPath) {
    if (outputPath == kStandardOutputName) return true;
    struct stat named {};
    struct stat standard {};
    if (outputPath.empty() || ::stat(outputPath.c_str(), &named) != 0 || ::fstat(STDOUT_FILENO, &standard) != 0)
        return false;
    return named.st_dev == standard.st_dev && named.st_ino == standard.st_ino;
}

std::vector<std::string> folderTargets(const std::vector<InputTable>& tables, const std::string& outputFolder,
                                       const std::string& fileExtension) {
    std::vector<std::string> targets;
    for (const InputTable& table : tables)
        targets.push_back(folderOf(outputFolder, table.subfolder) +
                          changeFileExt(extractFileName(table.path), fileExtension));
    const std::vector<bool> shared = sharedNames(targets);
    for (std::size_t i = 0; i < tables.size(); ++i) {
        if (shared[i])
            targets[i] = folderOf(outputFolder, tables[i].subfolder) + extractFileName(tables[i].path) + fileExtension;
    }
    // The same file name in two input folders still meets itself.
    std::map<std::string, std::size_t> seen;
    for (std::string& target : targets) {
        const std::size_t before = seen[target]++;
        if (before == 0) continue;
        const std::string numbered = changeFileExt(target, "") + "_" + std::to_string(before + 1) + fileExtension;
        target = numbered;
    }
    return targets;
}

}  // namespace korvane
