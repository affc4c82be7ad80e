/*
 * Turns a catalog row into the texts an archive stores for it, and picks the archive class for the
 * two formats that can hold many tables in one database.
 */
#include "export/table_archive.h"

#include "export/pgsql_archive.h"
#include "export/sqlite_archive.h"

namespace korvane {
namespace {

std::optional<std::string> optionalNumber(const std::optional<std::uint64_t>& value) {
    if (!value) return std::nullopt;
    return std::to_string(*value);
}

std::optional<std::string> unlessEmpty(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

CatalogValues catalogValues(const ArchiveCatalogRow& row) {
    // The order must stay that of kArchiveCatalogColumns, value for column. A record count of 0
    // stays "0", while an absent count, a code page of 0 or an empty version gives no value.
    return {row.tableName,
            row.sourcePath,
            row.kind,
            unlessEmpty(row.version),
            row.codePage != 0 ? std::optional<std::string>(std::to_string(row.codePage)) : std::nullopt,
            optionalNumber(row.records),
            optionalNumber(row.deletedRecords),
            std::to_string(row.problems),
            row.result,
            unlessEmpty(row.reason)};
}

bool hasTableArchive(ExportFormat format) { return format == ExportFormat::Sqlite || format == ExportFormat::Pgsql; }

std::unique_ptr<TableArchive> makeTableArchive(ExportFormat format, const std::string& target,
                                               const GridExportSettings& settings) {
    if (format == ExportFormat::Sqlite) return std::make_unique<SqliteArchive>(target);
    if (format == ExportFormat::Pgsql) return std::make_unique<PgsqlArchive>(target, settings.pgsql);
    // Null for the formats hasTableArchive denies: one added there needs its case here too.
    return nullptr;
}

}  // namespace korvane
