#pragma once

#include <memory>
#include <string>

#include "export/table_archive.h"

namespace korvane {

class PgsqlScript;

// Many tables in one PostgreSQL script (see TableArchive and PgsqlScript): each table a
// section of its own, one after another in the one transaction; a table given up part-way is
// dropped again right after its records, so the script loads the others. The catalog table
// comes last.
class PgsqlArchive : public TableArchive {
public:
    PgsqlArchive(const std::string& target, const PgsqlScriptSettings& settings);
    ~PgsqlArchive() override;

    SqlDialect dialect() const override { return SqlDialect::Postgres; }
    std::unique_ptr<TableWriter> tableWriter(WriterOptions options) override;
    void finish(const std::vector<ArchiveCatalogRow>& catalog) override;

private:
    void writeCatalog(const std::vector<ArchiveCatalogRow>& catalog);

    std::unique_ptr<PgsqlScript> script_;
};

}  // namespace korvane
