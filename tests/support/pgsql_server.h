#pragma once

// The PostgreSQL server that tests load scripts into: the one scripts/pg-server started for
// this build tree (ctest's postgres_server fixture starts and stops it; $KORVANE_TEST_PG_STATE
// may name another state folder). A test asks for a database of its own and skips, with the
// reason, when there is no server.

#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/temp_dir.h"

namespace korvane::test {

class PgsqlServer {
public:
    // The server of the state folder; read once.
    static const PgsqlServer& instance();

    bool available() const { return !host_.empty(); }
    // Why there is no server (empty when there is one).
    const std::string& unavailableReason() const { return reason_; }
    const std::string& host() const { return host_; }
    const std::string& psqlPath() const { return psql_; }

private:
    PgsqlServer();

    std::string host_;
    std::string psql_;
    std::string reason_;
};

// A database of its own on the server, made for one test and dropped when it goes.
class PgsqlDatabase {
public:
    PgsqlDatabase();
    ~PgsqlDatabase();
    PgsqlDatabase(const PgsqlDatabase&) = delete;
    PgsqlDatabase& operator=(const PgsqlDatabase&) = delete;

    const std::string& name() const { return name_; }
    // psql on this database (stopping at the first error, no startup file), with the arguments after it.
    ProgramRun psql(const std::vector<std::string>& args) const;
    // Loads a script file as psql -f does.
    ProgramRun load(const std::string& scriptPath) const;
    // The rows of a query, as COPY ... TO STDOUT gives them in text format, each value
    // unescaped; no value (\N) is kNull.
    using Rows = std::vector<std::vector<std::string>>;
    Rows rows(const std::string& query) const;
    // The rows of each query, all asked in one session.
    std::vector<Rows> rowsOfEach(const std::vector<std::string>& queries) const;

    static const std::string kNull;

private:
    std::string name_;
    TempDir scratch_;
};

// Runs the built program with the arguments and returns what it did.
ProgramRun runKorvane(const std::vector<std::string>& args, const std::string& scratchDir);

}  // namespace korvane::test
