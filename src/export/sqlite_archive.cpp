/*
 * Builds a database of several tables in a staged file, all in one transaction that the
 * constructor begins. The writers from tableWriter share db_, which has one prepared statement, so
 * tables are written one after another and an unfinished writer must be gone before finish. Until
 * finish renames the staged file, the target stays as it was.
 */
#include "export/sqlite_archive.h"

#include <sqlite3.h>
#include <unistd.h>

#include "export/sqlite_database.h"
#include "export/sqlite_writer.h"
#include "export/staged_file.h"

namespace korvane {

SqliteArchive::SqliteArchive(const std::string& target) : target_(target) {
    // SQLite opens the file by its path, so the descriptor is closed at once and only the reserved
    // name is used.
    staged_ = std::make_unique<StagedFile>(target_);
    ::close(staged_->releaseDescriptor());
    db_ = std::make_unique<SqliteDatabase>(staged_->path(), target_);
    // A table given up goes back to its savepoint, which needs a journal; the journal of new
    // pages is small, and a failed archive removes its file whole.
    db_->execute("PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF; BEGIN");
}

// Members go in reverse order: the database closes before the staged file is removed.
SqliteArchive::~SqliteArchive() = default;

std::unique_ptr<TableWriter> SqliteArchive::tableWriter(WriterOptions options) {
    options.target = target_;
    return std::make_unique<SqliteTableWriter>(std::move(options), *db_);
}

void SqliteArchive::writeCatalog(const std::vector<ArchiveCatalogRow>& catalog) {
    std::string create = "CREATE TABLE " + quoteSqlIdentifier(kArchiveCatalogTable) + " (";
    std::string insert = "INSERT INTO " + quoteSqlIdentifier(kArchiveCatalogTable) + " VALUES (";
    for (const ArchiveCatalogColumn& column : kArchiveCatalogColumns) {
        if (&column != &kArchiveCatalogColumns[0]) {
            create += ", ";
            insert += ", ";
        }
        create += quoteSqlIdentifier(column.name) + " " + std::string(column.sqliteType);
        insert += '?';
    }
    db_->execute(create + ")");
    sqlite3_stmt* statement = db_->prepare(insert + ")");
    for (const ArchiveCatalogRow& row : catalog) {
        const CatalogValues values = catalogValues(row);
        for (std::size_t i = 0; i < values.size(); ++i) {
            // SQLite numbers its parameters from 1.
            const int slot = static_cast<int>(i) + 1;
            if (values[i])
                db_->check(sqlite3_bind_text64(statement, slot, values[i]->data(), values[i]->size(), SQLITE_TRANSIENT,
                                               SQLITE_UTF8));
            else
                db_->check(sqlite3_bind_null(statement, slot));
        }
        db_->check(sqlite3_step(statement));
        db_->check(sqlite3_reset(statement));
    }
    db_->finalize();
}

void SqliteArchive::finish(const std::vector<ArchiveCatalogRow>& catalog) {
    writeCatalog(catalog);
    // The rename comes last, so the target only ever receives a committed and closed database; an
    // exception before it leaves the staged file to be removed.
    db_->execute("COMMIT");
    db_->close();
    db_.reset();
    staged_->commit();
}

}  // namespace korvane
