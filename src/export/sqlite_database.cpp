/*
 * Wraps one SQLite connection and its current statement, turning failed result codes into
 * WriteError. A handle from prepare is good only until the next prepare, finalize or close. Call
 * close to learn of a failure in closing; the destructor drops it.
 */
#include "export/sqlite_database.h"

#include <sqlite3.h>

#include "export/export_messages.h"

namespace korvane {

SqliteDatabase::SqliteDatabase(const std::string& path, const std::string& target) : target_(target) {
    // A database is written by one thread at a time (tables in turn), so its calls need no lock of their own.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed
        // here, since the destructor does not run after a throwing constructor.
        const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw WriteError(export_messages::writeFailed(target_, reason));
    }
}

SqliteDatabase::~SqliteDatabase() {
    if (statement_) sqlite3_finalize(statement_);
    if (db_) sqlite3_close(db_);
}

void SqliteDatabase::execute(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied before the free, because fail throws and does not return.
        const std::string reason = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        fail(reason);
    }
}

sqlite3_stmt* SqliteDatabase::prepare(const std::string& sql) {
    finalize();
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement_, nullptr) != SQLITE_OK)
        fail(sqlite3_errmsg(db_));
    return statement_;
}

void SqliteDatabase::finalize() {
    sqlite3_finalize(statement_);
    statement_ = nullptr;
}

void SqliteDatabase::check(int result) {
    if (result != SQLITE_OK && result != SQLITE_DONE) fail(sqlite3_errmsg(db_));
}

void SqliteDatabase::close() {
    finalize();
    const int result = sqlite3_close(db_);
    db_ = nullptr;
    // The connection is gone by now, so the text comes from the result code.
    if (result != SQLITE_OK) throw WriteError(export_messages::writeFailed(target_, sqlite3_errstr(result)));
}

void SqliteDatabase::fail(const std::string& reason) { throw WriteError(export_messages::writeFailed(target_, reason)); }

}  // namespace korvane
