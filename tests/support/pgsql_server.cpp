#include "support/pgsql_server.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "support/files.h"

namespace korvane::test {
namespace {

std::string stateFolder() {
    const char* chosen = std::getenv("KORVANE_TEST_PG_STATE");
    return chosen != nullptr && *chosen != '\0' ? chosen : KORVANE_PG_STATE;
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

std::string findPsql() {
    const CommandResult found = runCommand("command -v psql");
    return found.exitCode == 0 ? firstLine(found.output) : std::string();
}

std::string uniqueDatabaseName() {
    static std::atomic<int> counter{0};
    return "korvane_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
}

// COPY's text format: a backslash starts an escape.
std::string unescaped(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char next = value[++i];
        switch (next) {
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'v': out += '\v'; break;
            default: out += next; break;
        }
    }
    return out;
}

PgsqlDatabase::Rows copyRows(const std::string& text) {
    PgsqlDatabase::Rows result;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::string_view line(text.data() + at, (end == std::string::npos ? text.size() : end) - at);
        std::vector<std::string> values;
        std::size_t from = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', from);
            const std::string_view value = line.substr(from, tab == std::string_view::npos ? line.size() - from : tab - from);
            values.push_back(value == "\\N" ? PgsqlDatabase::kNull : unescaped(value));
            if (tab == std::string_view::npos) break;
            from = tab + 1;
        }
        result.push_back(std::move(values));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return result;
}

}  // namespace

const std::string PgsqlDatabase::kNull = std::string("\0null\0", 6);

const PgsqlServer& PgsqlServer::instance() {
    static const PgsqlServer server;
    return server;
}

PgsqlServer::PgsqlServer() {
    const std::string state = stateFolder();
    std::error_code ec;
    if (std::filesystem::exists(state + "/host", ec)) host_ = firstLine(readFile(state + "/host"));
    psql_ = findPsql();
    if (psql_.empty()) {
        host_.clear();
        reason_ = "psql was not found (the postgresql-client package is not installed)";
    } else if (host_.empty()) {
        const bool failed = std::filesystem::exists(state + "/failure", ec);
        reason_ = failed ? firstLine(readFile(state + "/failure"))
                         : "none was started in " + state + " (ctest starts one, or scripts/pg-server start)";
    }
}

namespace {

ProgramRun psqlOn(const std::string& database, const std::vector<std::string>& args, const std::string& scratch) {
    ProgramLaunch launch;
    launch.binary = PgsqlServer::instance().psqlPath();
    launch.args = {"-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", PgsqlServer::instance().host(), "-U", "postgres",
                   "-d", database};
    launch.args.insert(launch.args.end(), args.begin(), args.end());
    launch.capturedDir = scratch;
    return runProgram(launch);
}

}  // namespace

PgsqlDatabase::PgsqlDatabase() : name_(uniqueDatabaseName()) {
    psqlOn("postgres", {"-c", "CREATE DATABASE " + name_ + " ENCODING 'UTF8' TEMPLATE template0"}, scratch_.path());
}

PgsqlDatabase::~PgsqlDatabase() { psqlOn("postgres", {"-c", "DROP DATABASE IF EXISTS " + name_}, scratch_.path()); }

ProgramRun PgsqlDatabase::psql(const std::vector<std::string>& args) const { return psqlOn(name_, args, scratch_.path()); }

ProgramRun PgsqlDatabase::load(const std::string& scriptPath) const { return psql({"-f", scriptPath}); }

PgsqlDatabase::Rows PgsqlDatabase::rows(const std::string& query) const { return rowsOfEach({query}).front(); }

std::vector<PgsqlDatabase::Rows> PgsqlDatabase::rowsOfEach(const std::vector<std::string>& queries) const {
    // One session: psql writes what each COPY gives into the file \o names.
    std::string script =
        "SET DateStyle = ISO;\nSET extra_float_digits = 1;\n"
        "SET max_parallel_workers_per_gather = 0;\nSET synchronize_seqscans = off;\n";
    for (std::size_t i = 0; i < queries.size(); ++i)
        script += "\\o " + scratch_.file("rows" + std::to_string(i)) + "\nCOPY (" + queries[i] + ") TO STDOUT;\n";
    writeFile(scratch_.file("rows.sql"), script);
    const ProgramRun run = psql({"-f", scratch_.file("rows.sql")});
    std::vector<Rows> result(queries.size());
    if (run.exitCode != 0) return result;
    for (std::size_t i = 0; i < queries.size(); ++i) result[i] = copyRows(readFile(scratch_.file("rows" + std::to_string(i))));
    return result;
}

ProgramRun runKorvane(const std::vector<std::string>& args, const std::string& scratchDir) {
    ProgramLaunch launch;
    launch.args = args;
    launch.capturedDir = scratchDir;
    launch.environment = withoutDisplay();
    return runProgram(launch);
}

}  // namespace korvane::test
