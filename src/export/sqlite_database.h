#pragma once

#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace korvane {

// A SQLite database an export writes, with one prepared statement at a time. Every failure
// is raised as WriteError naming the target the database is written for.
class SqliteDatabase {
public:
    // Opens (or makes) the database at path; target is the name errors give.
    SqliteDatabase(const std::string& path, const std::string& target);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    void execute(const std::string& sql);
    // Prepares the statement, in place of the one prepared before (which is finalized).
    sqlite3_stmt* prepare(const std::string& sql);
    void finalize();
    // Raises the database's error for a result that is neither OK nor DONE.
    void check(int result);
    void close();

private:
    [[noreturn]] void fail(const std::string& reason);

    std::string target_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace korvane
