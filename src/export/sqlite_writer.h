#pragma once

#include <string>

#include "export/grid_view.h"

namespace korvane {

class RecordColumns;

// Writes the view's records into a new SQLite database holding one table named tableName:
// one column per visible view column, named by its caption and typed by its values (INTEGER
// for integers and logicals as 0/1, REAL, TEXT for text and memo in UTF-8, TEXT in ISO 8601
// for dates and times, BLOB for every blob kind as the memory table holds it), NULL where
// the memory table holds no value. Names that SQLite could not take as they are (a reserved
// prefix, a repeated column name) are changed as little as possible. One transaction, one
// prepared statement; the database replaces fileName only when it is complete.
void writeSqliteFile(const GridView& view, bool saveAll, const std::string& fileName, const std::string& tableName);
void writeSqliteFile(const RecordColumns& records, const std::string& fileName, const std::string& tableName);

// An identifier in double quotes, its own double quotes doubled, NUL bytes left out.
std::string quoteSqlIdentifier(std::string_view name);

}  // namespace korvane
