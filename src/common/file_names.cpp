/*
 * Cuts paths as plain text at the last "/" and the last dot behind it, and finds companion files
 * whose names differ in ASCII letter case. The text functions share two offsets, where the file
 * name starts and where its extension starts, so they agree on how a path divides. The lookup and
 * the expansion to an absolute path also ask the file system, and take its errors as codes, which
 * end in a fallback result.
 */
#include "common/file_names.h"

#include <filesystem>
#include <system_error>

#include "common/ascii.h"

namespace korvane {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kParadoxBlobExtension = ".mb";

std::size_t fileNameStart(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// A dot in a directory name starts no extension: in "a.b/c" the last dot is at 1 but the name
// starts at 4, so the result is the path's length, 5.
std::size_t extensionStart(const std::string& path) {
    const std::size_t start = fileNameStart(path);
    const std::size_t dot = path.find_last_of('.');
    return dot == std::string::npos || dot < start ? path.size() : dot;
}

bool isRegularFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

}  // namespace

std::string extractFileDir(const std::string& path) {
    const std::size_t start = fileNameStart(path);
    if (start == 0) return {};
    // The root keeps its slash; cut off as below, it would look like a path without a directory.
    if (start == 1) return "/";
    return path.substr(0, start - 1);
}

std::string extractFileName(const std::string& path) { return path.substr(fileNameStart(path)); }

std::string extractFileExt(const std::string& path) { return path.substr(extensionStart(path)); }

std::string changeFileExt(const std::string& path, std::string_view extension) {
    std::string result = path.substr(0, extensionStart(path));
    result += extension;
    return result;
}

std::string fileTitle(const std::string& path) {
    const std::size_t start = fileNameStart(path);
    return path.substr(start, extensionStart(path) - start);
}

std::string expandFileName(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

std::optional<std::string> findCompanionFile(const std::string& path) {
    if (isRegularFile(path)) return path;
    const std::size_t start = fileNameStart(path);
    const std::string wanted = path.substr(start);
    const std::string directoryPart = path.substr(0, start);
    std::error_code error;
    std::string best;
    for (fs::directory_iterator it(directoryPart.empty() ? fs::path(".") : fs::path(directoryPart), error), end;
         !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // The name tests come first, so the file type is asked just for a name that would replace
        // best.
        if (!equalsIgnoringAsciiCase(name, wanted) || (!best.empty() && name >= best)) continue;
        if (isRegularFile(directoryPart + name)) best = name;
    }
    if (best.empty()) return std::nullopt;
    return directoryPart + best;
}

std::string paradoxBlobPath(const std::string& tablePath) {
    return changeFileExt(tablePath, kParadoxBlobExtension);
}

}  // namespace korvane
