#pragma once

#include <memory>
#include <string>

#include "export/table_archive.h"

namespace korvane {

class SqliteDatabase;
class StagedFile;

// Many tables in one new SQLite database (see TableArchive), each written as SqliteTableWriter
// writes one, inside a savepoint of the one transaction, and the catalog table last.
class SqliteArchive : public TableArchive {
public:
    // Makes the database beside target; throws as StagedFile and SqliteDatabase do.
    explicit SqliteArchive(const std::string& target);
    ~SqliteArchive() override;

    SqlDialect dialect() const override { return SqlDialect::Sqlite; }
    std::unique_ptr<TableWriter> tableWriter(WriterOptions options) override;
    void finish(const std::vector<ArchiveCatalogRow>& catalog) override;

private:
    void writeCatalog(const std::vector<ArchiveCatalogRow>& catalog);

    std::string target_;
    std::unique_ptr<StagedFile> staged_;
    std::unique_ptr<SqliteDatabase> db_;
};

}  // namespace korvane
