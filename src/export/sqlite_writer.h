#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "export/sql_names.h"
#include "export/table_writer.h"

namespace korvane {

class RecordColumns;
class SqliteDatabase;
class SqliteInserter;
class StagedFile;

// Writes records into a new SQLite database holding one table, named as the settings say
// (the source table's title; the target's title when empty): one column per visible view
// column, named by its caption and typed by its values (INTEGER for integers and logicals as
// 0/1, REAL, TEXT for text and memo in UTF-8, TEXT in ISO 8601 for dates and times, BLOB for
// every blob kind as the memory table holds it), NULL where the memory table holds no value.
// Names that SQLite could not take as they are (a reserved prefix, a repeated column name)
// are changed as little as possible. One transaction, one prepared statement; the database
// replaces the target only when it is complete.
class SqliteTableWriter : public TableWriter {
public:
    explicit SqliteTableWriter(WriterOptions options);
    // A table in a database another owns, inside its transaction (an archive's, see
    // SqliteArchive): begin makes it in a savepoint, finish keeps it, and a writer dropped
    // after begin without finish takes it out again. options.target only names the database.
    SqliteTableWriter(WriterOptions options, SqliteDatabase& shared);
    ~SqliteTableWriter() override;

    void begin(const WriteHead& head) override;
    void write(const RecordBatch& batch) override;
    void finish() override;

private:
    WriterOptions options_;
    std::string tableName_;
    std::unique_ptr<RecordColumns> columns_;
    // Declared in the order they must go: the statement before the database, the database
    // before its staged file.
    std::unique_ptr<StagedFile> staged_;
    std::unique_ptr<SqliteDatabase> ownDb_;
    SqliteDatabase* db_ = nullptr;  // ownDb_, or the shared one
    std::unique_ptr<SqliteInserter> inserter_;
    bool inSavepoint_ = false;
};

}  // namespace korvane
