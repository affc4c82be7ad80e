/*
 * Forms a companion file's name from a table's name and finds it on disk even when the case
 * differs. The exact spelling is tried first, so the directory is scanned only when that misses.
 * File system errors during the search count as a miss instead of throwing.
 */
#include "dbase/dbf_companion.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace korvane {

namespace {

// The sizes are compared first because std::equal reads as many characters of b as a has.
bool equalIgnoringAsciiCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

}  // namespace

std::string changeFileExt(const std::string& fileName, const std::string& extension) {
    const std::size_t slash = fileName.find_last_of('/');
    const std::size_t dot = fileName.find_last_of('.');
    // A dot before the last slash belongs to a directory: "data.v1/table" gains the extension
    // instead of being cut at "data".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return fileName + extension;
    return fileName.substr(0, dot) + extension;
}

std::string findCompanionFile(const std::string& tableFileName, const std::string& extension, bool& found) {
    namespace fs = std::filesystem;
    const std::string formed = changeFileExt(tableFileName, extension);
    std::error_code error;
    found = fs::is_regular_file(formed, error);
    if (found) return formed;

    const fs::path formedPath(formed);
    const std::string wanted = formedPath.filename().string();
    const fs::path directory = formedPath.has_parent_path() ? formedPath.parent_path() : fs::path(".");
    // Several spellings may exist; the first in name order is taken so runs are repeatable.
    std::string best;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!equalIgnoringAsciiCase(name, wanted) || !it->is_regular_file(error)) continue;
        // "TABLE.DBT" wins over "Table.dbt", since capitals sort first.
        if (best.empty() || name < best) best = name;
    }
    if (best.empty()) return formed;
    found = true;
    return (formedPath.has_parent_path() ? (formedPath.parent_path() / best) : fs::path(best)).string();
}

}  // namespace korvane
