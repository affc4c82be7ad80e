#pragma once

// Whole files in one call, and where the tests find what they read: the fixtures shipped in
// tests/data, the shared corpus beside the source tree, the sources and the built program.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::test {

using Bytes = std::vector<std::uint8_t>;

// The whole file; throws when it cannot be opened, so a missing output fails loudly.
std::string readFile(const std::string& path);
// Writes the whole file, creating the folders it lies in; throws when it cannot.
void writeFile(const std::string& path, std::string_view bytes);
void writeFile(const std::string& path, const Bytes& bytes);
// Copies a file, creating the folders of the target and replacing a file already there.
void copyFile(const std::string& from, const std::string& to);

// Every regular file below root, sub-folders included, whose extension is extension (".dbf") in
// any letter case, sorted by path; none when root is no folder.
std::vector<std::string> filesBelow(const std::string& root, const std::string& extension);

// A fixture shipped with the tests, relative to tests/data ("dbase/cp1251.dbf").
std::string testDataPath(const std::string& relative);
// Copies a fixture of tests/data to target under whatever name target gives it.
void copyTestData(const std::string& relative, const std::string& target);
// The tables shared between projects beside the source tree; not every machine has them.
std::string sharedCorpusPath();
// A file of the source tree, relative to its root ("fuzz/regressions/dbase").
std::string sourcePath(const std::string& relative);
// The built program.
std::string programPath();

}  // namespace korvane::test
