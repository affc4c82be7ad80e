#include "export/pgsql_archive.h"

#include "export/output_file.h"
#include "export/pgsql_rows.h"
#include "export/pgsql_script.h"

namespace korvane {
namespace {

constexpr std::string_view kNoValue = "\\N";

// One table of the archive: a section of the script, dropped again when given up.
class PgsqlArchiveTableWriter : public TableWriter {
public:
    PgsqlArchiveTableWriter(PgsqlScript& script, WriterOptions options)
        : script_(script), options_(std::move(options)) {}
    ~PgsqlArchiveTableWriter() override {
        if (!section_) return;
        try {
            section_->abandon();
        } catch (...) {
            // A script that cannot be written to fails at its own end.
        }
    }

    void begin(const WriteHead& head) override {
        section_ = std::make_unique<PgsqlTableSection>(script_, options_.settings.tableName, head.view, options_.warn);
        section_->begin();
    }
    void write(const RecordBatch& batch) override { section_->write(batch); }
    void finish() override {
        section_->finish();
        section_.reset();
    }

private:
    PgsqlScript& script_;
    WriterOptions options_;
    std::unique_ptr<PgsqlTableSection> section_;
};

}  // namespace

PgsqlArchive::PgsqlArchive(const std::string& target, const PgsqlScriptSettings& settings)
    : script_(std::make_unique<PgsqlScript>(target, settings)) {}

PgsqlArchive::~PgsqlArchive() = default;

std::unique_ptr<TableWriter> PgsqlArchive::tableWriter(WriterOptions options) {
    return std::make_unique<PgsqlArchiveTableWriter>(*script_, std::move(options));
}

void PgsqlArchive::writeCatalog(const std::vector<ArchiveCatalogRow>& catalog) {
    OutputFile& out = script_->out();
    const std::string table = script_->qualifiedName(std::string(kArchiveCatalogTable));
    if (script_->settings().dropTables) out.write("DROP TABLE IF EXISTS " + table + ";\n");
    std::string create = "CREATE TABLE " + table + " (";
    std::string copy = "COPY " + table + " (";
    for (const ArchiveCatalogColumn& column : kArchiveCatalogColumns) {
        const bool first = &column == &kArchiveCatalogColumns[0];
        create += (first ? "\n    " : ",\n    ") + quoteSqlIdentifier(column.name) + " " + std::string(column.pgsqlType);
        copy += (first ? "" : ", ") + quoteSqlIdentifier(column.name);
    }
    out.write(create + "\n);\n" + copy + ") FROM stdin;\n");
    PgsqlValueProblems problems;
    std::string scratch;
    std::string line;
    for (const ArchiveCatalogRow& row : catalog) {
        line.clear();
        const CatalogValues values = catalogValues(row);
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0) line += '\t';
            if (values[i])
                appendCopyText(line, *values[i], problems, scratch);
            else
                line += kNoValue;
        }
        line += '\n';
        out.write(line);
    }
    out.write("\\.\n");
}

void PgsqlArchive::finish(const std::vector<ArchiveCatalogRow>& catalog) {
    writeCatalog(catalog);
    script_->commit();
}

}  // namespace korvane
