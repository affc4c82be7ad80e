/*
 * Makes names fit for SQLite or PostgreSQL. A SqlNameSet remembers the key of each name it has
 * given out or reserved, so its answers depend on call order: reserve has to come before the take
 * calls it should influence. The result of take is still unquoted, and quoteSqlIdentifier turns it
 * into statement text.
 */
#include "export/sql_names.h"

#include "common/ascii.h"
#include "encoding/code_page_text.h"

namespace korvane {
namespace {

constexpr std::string_view kSqliteReservedPrefix = "sqlite_";
constexpr std::string_view kPgsqlReservedTablePrefix = "pg_";

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string quoteSqlIdentifier(std::string_view name) {
    std::string quoted = "\"";
    for (const char c : name) {
        if (c == '\0') continue;
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

SqlNameSet::SqlNameSet(SqlDialect dialect, Kind kind) : dialect_(dialect), kind_(kind) {}

void SqlNameSet::reserve(std::string_view name) { taken_.insert(key(std::string(name))); }

// The form in which names are compared: "Name" and "NAME" clash in SQLite but are two names in
// PostgreSQL.
std::string SqlNameSet::key(const std::string& name) const {
    return dialect_ == SqlDialect::Sqlite ? asciiLowerCase(name) : name;
}

// At most room bytes, never ending inside a character.
std::string SqlNameSet::cut(std::string name, std::size_t room) const {
    if (dialect_ != SqlDialect::Postgres || name.size() <= room) return name;
    // name[end] is the first byte dropped. With room 62 and a two-byte character at bytes 61 and
    // 62, end steps back to 61 and the character goes whole.
    std::size_t end = room;
    while (end > 0 && isContinuationByte(name[end])) --end;
    name.resize(end);
    return name;
}

std::string SqlNameSet::take(std::string_view wanted, std::string_view fallback) {
    std::string base(wanted);
    std::erase(base, '\0');
    // A malformed byte stands for the character of its number.
    if (!isWellFormedUtf8(base)) base = utf16ToUtf8(utf8ToUtf16(base));
    if (base.empty()) base = fallback;
    const std::string_view prefix = dialect_ == SqlDialect::Sqlite ? kSqliteReservedPrefix
                                    : kind_ == Kind::Tables       ? kPgsqlReservedTablePrefix
                                                                  : std::string_view();
    if (!prefix.empty() && asciiLowerCase(base.substr(0, prefix.size())) == prefix) base.insert(0, "_");
    std::string name = cut(base, kPgsqlMaxNameBytes);
    for (int n = 2; taken_.contains(key(name)); ++n) {
        const std::string suffix = "_" + std::to_string(n);
        // Cuts base anew each time, so suffixes never pile up; "_2" leaves 61 of the 63 bytes.
        name = cut(base, kPgsqlMaxNameBytes - suffix.size()) + suffix;
    }
    taken_.insert(key(name));
    return name;
}

}  // namespace korvane
