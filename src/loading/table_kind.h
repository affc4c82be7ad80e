#pragma once

#include <optional>
#include <string>

namespace korvane {

// The two families of tables the program reads; only the table reader tells them apart.
enum class TableKind { Paradox, Dbase };

// The kind of table a path names, by its extension in any letter case: ".db" Paradox,
// ".dbf" dBase; nothing for any other.
std::optional<TableKind> tableKindOf(const std::string& tablePath);
// The same for a path that must name a table: throws LoadingError for another extension.
TableKind tableKindOfTable(const std::string& tablePath);

}  // namespace korvane
