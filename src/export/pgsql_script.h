#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "export/export_formats.h"
#include "export/export_settings.h"
#include "export/pgsql_types.h"

namespace korvane {

struct GridView;
class OutputFile;
class PgsqlRows;
class RecordColumns;
struct RecordBatch;

// A SQL script that psql loads in one transaction: it stops at its first error, takes its
// text as UTF-8, and makes the schema it names when missing; its tables are written by
// PgsqlTableSection. The file replaces the target when committed (see OutputFile).
class PgsqlScript {
public:
    // Makes the file beside target and writes the script's opening; throws as OutputFile does.
    PgsqlScript(const std::string& target, const PgsqlScriptSettings& settings);
    ~PgsqlScript();
    PgsqlScript(const PgsqlScript&) = delete;
    PgsqlScript& operator=(const PgsqlScript&) = delete;

    OutputFile& out() { return *out_; }
    const PgsqlScriptSettings& settings() const { return settings_; }
    // A table's name as the script's statements write it: quoted, in the schema when one is named.
    std::string qualifiedName(const std::string& tableName) const;
    // Ends the transaction and puts the file in the target's place.
    void commit();

private:
    PgsqlScriptSettings settings_;
    std::unique_ptr<OutputFile> out_;
};

// One table of a script: dropped first when the settings say so, made with a column for each
// of the view's columns (see pgsqlColumnType; names made ones PostgreSQL takes, see
// SqlNameSet), and filled by COPY ... FROM stdin in text format (see PgsqlRows). The
// definition is written with room after it, so that finish can write it again with numeric
// columns widened to hold what their values turned out to need.
class PgsqlTableSection {
public:
    // view must outlive the section; tableName is used as it is (quoted).
    PgsqlTableSection(PgsqlScript& script, const std::string& tableName, const GridView& view,
                      const ExportWarning& warn);
    ~PgsqlTableSection();
    PgsqlTableSection(const PgsqlTableSection&) = delete;
    PgsqlTableSection& operator=(const PgsqlTableSection&) = delete;

    void begin();
    void write(const RecordBatch& batch);
    // Ends the records, writes the definition again with the final types, and warns of the
    // values PostgreSQL could not take as they were (see PgsqlValueProblems).
    void finish();
    // For a section begun and not finished: ends the records and drops the table again, so
    // that the rest of the script loads without it.
    void abandon();

private:
    std::string definition(const std::vector<PgsqlColumnType>& types) const;
    void flushLines();
    void warnOfProblems() const;

    PgsqlScript& script_;
    std::string table_;  // qualified
    std::string tableName_;
    ExportWarning warn_;
    std::unique_ptr<RecordColumns> columns_;
    std::vector<std::string> columnNames_;  // quoted
    std::unique_ptr<PgsqlRows> rows_;
    std::string lines_;
    std::uint64_t definitionAt_ = 0;
    std::size_t definitionRoom_ = 0;
    bool begun_ = false;
    bool ended_ = false;
};

}  // namespace korvane
