#pragma once

#include <memory>
#include <string>

#include "export/table_writer.h"

namespace korvane {

class PgsqlScript;
class PgsqlTableSection;

// Writes records as a SQL script that psql loads in one transaction (psql -d DATABASE -f
// FILE, or the script piped into psql): one table named as the settings say (the source
// table's title; the target's title when empty), dropped first with the settings'
// dropTables, in their schema when they name one; its columns typed from the fields and its
// records given by COPY in text format (see PgsqlTableSection and PgsqlRows). Text is UTF-8.
// The script replaces the target only when it is complete.
class PgsqlTableWriter : public TableWriter {
public:
    explicit PgsqlTableWriter(WriterOptions options);
    ~PgsqlTableWriter() override;

    void begin(const WriteHead& head) override;
    void write(const RecordBatch& batch) override;
    void finish() override;

private:
    WriterOptions options_;
    std::string tableName_;
    std::unique_ptr<PgsqlScript> script_;
    std::unique_ptr<PgsqlTableSection> section_;
};

}  // namespace korvane
