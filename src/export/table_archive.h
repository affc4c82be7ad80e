#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_formats.h"
#include "export/export_settings.h"
#include "export/sql_names.h"
#include "export/table_writer.h"

namespace korvane {

// The name of an archive's catalog table, which no table of the archive may take.
inline constexpr std::string_view kArchiveCatalogTable = "korvane_tables";

// What the catalog says of one table of the archive's input, in the input's order. A table
// that is not in the archive (refused, or its export failed) has no table name.
struct ArchiveCatalogRow {
    std::optional<std::string> tableName;
    std::string sourcePath;
    std::string kind;     // "dBase" or "Paradox"
    std::string version;  // "dBase III+", "FoxPro", "Paradox 7.0", ...; empty when unknown
    int codePage = 0;     // the one its header names; 0 for none
    std::optional<std::uint64_t> records;
    std::optional<std::uint64_t> deletedRecords;  // dBase records marked deleted
    std::uint64_t problems = 0;                   // errors reported while it was read and written
    std::string result;                           // "converted", "converted with problems", "refused", "not exported"
    std::string reason;                           // why it is not in the archive
};

// The columns of the catalog: name, SQLite type, PostgreSQL type.
struct ArchiveCatalogColumn {
    std::string_view name;
    std::string_view sqliteType;
    std::string_view pgsqlType;
};
inline constexpr ArchiveCatalogColumn kArchiveCatalogColumns[] = {
    {"table_name", "TEXT", "text"},        {"source_path", "TEXT", "text"},
    {"kind", "TEXT", "text"},              {"version", "TEXT", "text"},
    {"code_page", "INTEGER", "integer"},   {"records", "INTEGER", "bigint"},
    {"deleted_records", "INTEGER", "bigint"}, {"problems", "INTEGER", "bigint"},
    {"result", "TEXT", "text"},            {"reason", "TEXT", "text"},
};

// A catalog value as text; nothing for no value.
using CatalogValues = std::vector<std::optional<std::string>>;
CatalogValues catalogValues(const ArchiveCatalogRow& row);

// Many tables in one database (an SQLite file, a PostgreSQL script), written in one
// transaction: one table at a time through tableWriter, then the catalog at finish. Nothing
// reaches the target before finish: the file is made beside it and renamed over it when
// complete, and an archive destroyed without finish leaves the target as it was.
class TableArchive {
public:
    virtual ~TableArchive() = default;
    // The dialect the names of its tables must follow.
    virtual SqlDialect dialect() const = 0;
    // A writer of one table, named options.settings.tableName (one that SqlNameSet gave, so
    // that no two tables meet). One writer at a time; one dropped after begin without finish
    // leaves nothing of its table, and the archive's other tables stay.
    virtual std::unique_ptr<TableWriter> tableWriter(WriterOptions options) = 0;
    // Writes the catalog, ends the transaction and puts the archive in the target's place.
    virtual void finish(const std::vector<ArchiveCatalogRow>& catalog) = 0;
};

// Whether a format can write many tables into one database (sqlite, pgsql).
bool hasTableArchive(ExportFormat format);
// The archive of such a format at target; settings as for its single tables (a script's
// schema and drops).
std::unique_ptr<TableArchive> makeTableArchive(ExportFormat format, const std::string& target,
                                               const GridExportSettings& settings);

}  // namespace korvane
