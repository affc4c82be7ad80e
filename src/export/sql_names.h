#pragma once

#include <set>
#include <string>
#include <string_view>

namespace korvane {

// The database whose rules a name must follow.
enum class SqlDialect { Sqlite, Postgres };

// The names of one kind (the tables of a database, the columns of a table), each made one
// the database takes, written in double quotes: no NUL byte, well-formed UTF-8, not empty,
// PostgreSQL's at most 63 bytes (it would cut a longer one itself, and two cut names could
// meet), not beginning with a prefix the database keeps for itself ("sqlite_", PostgreSQL's
// "pg_" for tables: an underscore goes before it), and none taken twice: a name that is
// taken (or reserved) gets "_2", "_3", ... SQLite compares names without ASCII letter case,
// PostgreSQL compares quoted names exactly.
class SqlNameSet {
public:
    enum class Kind { Tables, Columns };

    SqlNameSet(SqlDialect dialect, Kind kind);

    // A name no later one may take (the catalog's, a system column's).
    void reserve(std::string_view name);
    // The name the database is given for wanted; fallback when wanted holds nothing.
    std::string take(std::string_view wanted, std::string_view fallback);

private:
    std::string key(const std::string& name) const;
    std::string cut(std::string name, std::size_t room) const;

    SqlDialect dialect_;
    Kind kind_;
    std::set<std::string> taken_;
};

// An identifier in double quotes, its own double quotes doubled, NUL bytes left out: any
// name, spliced into a statement, stays one name.
std::string quoteSqlIdentifier(std::string_view name);

// PostgreSQL keeps these column names for the system columns of every table.
inline constexpr std::string_view kPgsqlSystemColumns[] = {"tableoid", "xmin", "cmin", "xmax", "cmax", "ctid"};
// The most bytes of a PostgreSQL name.
inline constexpr std::size_t kPgsqlMaxNameBytes = 63;

}  // namespace korvane
