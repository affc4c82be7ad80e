/*
 * Lists the entries of one directory that match a wildcard mask. findFiles splits the mask into
 * directory and pattern, collects and sorts the matching names, then looks up each one's
 * attributes and appends those that share a bit with attrMask. Names are filtered first, so
 * entries that don't match cost no stat call.
 */
#include "app/find_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "common/ascii.h"

namespace korvane {
namespace fs = std::filesystem;
namespace {

// The bits add up: a write-protected regular file named ".x" gets 0x20 + 0x01 + 0x02 = 0x23. A
// writable pipe with an ordinary name gets 0, so no attrMask selects it.
unsigned attributesOf(const std::string& name, const struct stat& info) {
    unsigned attributes = 0;
    if (S_ISDIR(info.st_mode)) attributes |= kAttrDirectory;
    if (S_ISREG(info.st_mode)) attributes |= kAttrArchive;
    if ((info.st_mode & S_IWUSR) == 0) attributes |= kAttrReadOnly;
    if (!name.empty() && name.front() == '.') attributes |= kAttrHidden;
    return attributes;
}

}  // namespace

bool matchesMask(std::string_view name, std::string_view pattern) {
    if (pattern == "*.*") pattern = "*";  // "every name", dot or not
    std::size_t n = 0, p = 0;
    std::size_t starAt = std::string_view::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || asciiLower(pattern[p]) == asciiLower(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // The star first covers nothing, and its place is kept for retries. For "*ab" against
            // "aab", 'b' fails on the second 'a', so the star takes one character and matching
            // resumes at index 1.
            starAt = p++;
            resumeAt = n;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    // As in the platform's search, "?" at the end of a pattern may also match nothing,
    // so "*.db?" finds both x.db and x.dbf.
    while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '?')) ++p;
    return p == pattern.size();
}

void findFiles(std::vector<FoundFile>& list, const std::string& mask, unsigned attrMask) {
    const std::size_t slash = mask.rfind('/');
    // The slash stays in directoryPart so that names can simply be appended. A mask without one
    // searches "." but yields bare names.
    const std::string directoryPart = slash == std::string::npos ? std::string() : mask.substr(0, slash + 1);
    const std::string pattern = mask.substr(directoryPart.size());
    const fs::path directory = directoryPart.empty() ? fs::path(".") : fs::path(directoryPart);

    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name != "." && name != ".." && matchesMask(name, pattern)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());

    for (const std::string& name : names) {
        const std::string path = directoryPart + name;
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) continue;  // vanished, or a dangling link
        if ((attributesOf(name, info) & attrMask) == 0) continue;
        list.push_back({path, static_cast<std::int64_t>(info.st_mtime)});
    }
}

}  // namespace korvane
