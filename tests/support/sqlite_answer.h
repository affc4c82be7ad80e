#pragma once

#include <string>

namespace korvane::test {

// The rows a query gives on the SQLite database at path, read only: one line per row, its
// values joined by "|", "NULL" for none.
std::string sqliteAnswer(const std::string& path, const std::string& query);

}  // namespace korvane::test
