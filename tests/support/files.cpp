#include "support/files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "common/ascii.h"

namespace korvane::test {

namespace fs = std::filesystem;

namespace {

void createFoldersOf(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) return;
    std::error_code ignored;  // a folder that cannot be made shows when the file is written
    fs::create_directories(folder, ignored);
}

}  // namespace

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, std::string_view bytes) {
    createFoldersOf(path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

void writeFile(const std::string& path, const Bytes& bytes) {
    writeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void copyFile(const std::string& from, const std::string& to) {
    createFoldersOf(to);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

std::vector<std::string> filesBelow(const std::string& root, const std::string& extension) {
    std::vector<std::string> paths;
    std::error_code error;
    if (!fs::is_directory(root, error)) return paths;
    for (auto it = fs::recursive_directory_iterator(root, error); it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (it->is_regular_file(error) && equalsIgnoringAsciiCase(it->path().extension().string(), extension))
            paths.push_back(it->path().string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string testDataPath(const std::string& relative) { return std::string(KORVANE_TEST_DATA) + "/" + relative; }

void copyTestData(const std::string& relative, const std::string& target) { copyFile(testDataPath(relative), target); }

std::string sharedCorpusPath() { return KORVANE_SHARED_CORPUS; }

std::string sourcePath(const std::string& relative) { return std::string(KORVANE_SOURCE_DIR) + "/" + relative; }

std::string programPath() { return KORVANE_BINARY; }

}  // namespace korvane::test
