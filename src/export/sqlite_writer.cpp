#include "export/sqlite_writer.h"

#include <sqlite3.h>
#include <unistd.h>

#include <charconv>
#include <set>
#include <vector>

#include "common/ascii.h"
#include "export/export_messages.h"
#include "export/record_columns.h"
#include "export/sqlite_database.h"
#include "export/staged_file.h"

namespace korvane {
namespace {

constexpr std::string_view kReservedPrefix = "sqlite_";
// The savepoint a table of a shared database is written in.
constexpr const char* kTableSavepoint = "korvane_table";

const char* declaredType(ValueKind kind) {
    switch (kind) {
        case ValueKind::Integer:
        case ValueKind::Boolean: return "INTEGER";
        case ValueKind::Real: return "REAL";
        case ValueKind::Date:
        case ValueKind::Time:
        case ValueKind::DateTime:
        case ValueKind::Text:
        case ValueKind::Memo: return "TEXT";
        case ValueKind::Picture:
        case ValueKind::Binary: break;
    }
    return "BLOB";
}

// SQLite keeps names beginning "sqlite_" for itself.
std::string tableIdentifier(const std::string& tableName) {
    // A file name's bytes need not be UTF-8; the round trip makes every byte a character.
    std::string name = utf16ToUtf8(utf8ToUtf16(tableName));
    if (name.empty()) name = "table";
    if (asciiLowerCase(name.substr(0, kReservedPrefix.size())) == kReservedPrefix) name.insert(0, "_");
    return name;
}

// Column names compare without ASCII letter case in SQLite; a repeated one gets "_2", "_3", ...
std::vector<std::string> columnIdentifiers(const RecordColumns& records) {
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (const RecordColumn& column : records.columns()) {
        std::string base;
        base.append(column.caption);
        std::erase(base, '\0');
        if (base.empty()) base = "column" + std::to_string(names.size() + 1);
        std::string name = base;
        for (int n = 2; taken.contains(asciiLowerCase(name)); ++n) name = base + "_" + std::to_string(n);
        taken.insert(asciiLowerCase(name));
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace

class SqliteInserter {
public:
    SqliteInserter(const RecordColumns& records, SqliteDatabase& db, sqlite3_stmt* insert)
        : records_(records), db_(db), insert_(insert), texts_(records.columns().size()) {}

    void insert(std::size_t record) {
        const auto& columns = records_.columns();
        for (std::size_t i = 0; i < columns.size(); ++i) bind(static_cast<int>(i) + 1, columns[i], texts_[i], record);
        db_.check(sqlite3_step(insert_));
        db_.check(sqlite3_reset(insert_));
    }

private:
    // Texts and blobs are bound without a copy: they stay where they are until the step.
    void bind(int slot, const RecordColumn& column, std::string& text, std::size_t record) {
        if (records_.isNull(column, record)) {
            db_.check(sqlite3_bind_null(insert_, slot));
            return;
        }
        const ColumnReader& reader = column.reader;
        switch (column.kind) {
            case ValueKind::Integer: db_.check(sqlite3_bind_int64(insert_, slot, reader.largeInt(record))); return;
            case ValueKind::Boolean: db_.check(sqlite3_bind_int(insert_, slot, reader.boolean(record) ? 1 : 0)); return;
            case ValueKind::Real: db_.check(sqlite3_bind_double(insert_, slot, reader.number(record))); return;
            case ValueKind::Date:
            case ValueKind::Time:
            case ValueKind::DateTime:
                text.clear();
                appendIsoValue(text, column.kind, reader.dateTime(record));
                break;
            case ValueKind::Text:
            case ValueKind::Memo:
                text.clear();
                text.append(reader.text(record));
                break;
            case ValueKind::Picture: {
                // The picture's own bytes, as its files beside the other exports hold them (a
                // Paradox graphic leader left out); contents of no known kind as stored.
                const CellImage image = records_.picture(column, record);
                if (!image.bytes.empty()) {
                    db_.check(sqlite3_bind_blob64(insert_, slot, image.bytes.data(), image.bytes.size(), SQLITE_STATIC));
                    return;
                }
                bindBytes(slot, column, record);
                return;
            }
            case ValueKind::Binary: bindBytes(slot, column, record); return;
        }
        db_.check(sqlite3_bind_text64(insert_, slot, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8));
    }

    void bindBytes(int slot, const RecordColumn& column, std::size_t record) {
        const auto bytes = records_.bytes(column, record);
        db_.check(sqlite3_bind_blob64(insert_, slot, bytes.data(), bytes.size(), SQLITE_STATIC));
    }

    const RecordColumns& records_;
    SqliteDatabase& db_;
    sqlite3_stmt* insert_;
    std::vector<std::string> texts_;
};

SqliteTableWriter::SqliteTableWriter(WriterOptions options)
    : options_(std::move(options)), tableName_(options_.tableName()) {}

SqliteTableWriter::SqliteTableWriter(WriterOptions options, SqliteDatabase& shared)
    : SqliteTableWriter(std::move(options)) {
    db_ = &shared;
}

SqliteTableWriter::~SqliteTableWriter() {
    inserter_.reset();
    if (!inSavepoint_) return;
    // Given up: the table goes, the database's other tables stay.
    try {
        db_->finalize();
        db_->execute(std::string("ROLLBACK TO ") + kTableSavepoint + "; RELEASE " + kTableSavepoint);
    } catch (...) {
        // The database reports its failure at its own end.
    }
}

void SqliteTableWriter::begin(const WriteHead& head) {
    columns_ = std::make_unique<RecordColumns>(head.view);
    if (db_ == nullptr) {
        staged_ = std::make_unique<StagedFile>(options_.target);
        ::close(staged_->releaseDescriptor());
        ownDb_ = std::make_unique<SqliteDatabase>(staged_->path(), options_.target);
        db_ = ownDb_.get();
        // A failed export removes the whole file, so the database needs no journal of its own.
        db_->execute("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN");
    } else {
        db_->execute(std::string("SAVEPOINT ") + kTableSavepoint);
        inSavepoint_ = true;
    }
    const std::string table = quoteSqlIdentifier(tableIdentifier(tableName_));
    const std::vector<std::string> names = columnIdentifiers(*columns_);
    std::string create = "CREATE TABLE " + table + " (";
    std::string insert = "INSERT INTO " + table + " VALUES (";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            create += ", ";
            insert += ", ";
        }
        create += quoteSqlIdentifier(names[i]) + " " + declaredType(columns_->columns()[i].kind);
        insert += '?';
        insert += std::to_string(i + 1);
    }
    create += ")";
    insert += ")";
    db_->execute(create);
    if (!names.empty()) inserter_ = std::make_unique<SqliteInserter>(*columns_, *db_, db_->prepare(insert));
}

void SqliteTableWriter::write(const RecordBatch& batch) {
    if (!inserter_) return;
    columns_->visitRecords(batch, [&](std::size_t record) { inserter_->insert(record); });
}

void SqliteTableWriter::finish() {
    inserter_.reset();
    db_->finalize();
    if (!ownDb_) {
        db_->execute(std::string("RELEASE ") + kTableSavepoint);
        inSavepoint_ = false;
        return;
    }
    db_->execute("COMMIT");
    db_->close();
    ownDb_.reset();
    staged_->commit();
}

}  // namespace korvane
