/*
 * Exports one table as a script of its own: begin opens the script and its section, write passes
 * batches on, and finish completes both.
 */
#include "export/pgsql_writer.h"

#include "export/pgsql_script.h"
#include "export/sql_names.h"

namespace korvane {

PgsqlTableWriter::PgsqlTableWriter(WriterOptions options) : options_(std::move(options)) {
    tableName_ = SqlNameSet(SqlDialect::Postgres, SqlNameSet::Kind::Tables).take(options_.tableName(), "table");
}

PgsqlTableWriter::~PgsqlTableWriter() = default;

void PgsqlTableWriter::begin(const WriteHead& head) {
    script_ = std::make_unique<PgsqlScript>(options_.target, options_.settings.pgsql);
    section_ = std::make_unique<PgsqlTableSection>(*script_, tableName_, head.view, options_.warn);
    section_->begin();
}

void PgsqlTableWriter::write(const RecordBatch& batch) { section_->write(batch); }

void PgsqlTableWriter::finish() {
    section_->finish();
    // Comes last, because the section still rewrites its definition inside the open file.
    script_->commit();
}

}  // namespace korvane
