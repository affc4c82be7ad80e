#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "common/byte_order.h"
#include "common/date_time.h"
#include "common/file_names.h"
#include "common/graphic_kind.h"
#include "export/sql_names.h"
#include "support/dbf_builder.h"
#include "support/files.h"
#include "support/paradox_table_builder.h"
#include "support/pgsql_server.h"
#include "support/temp_dir.h"

// The scripts of -f pgsql loaded into a real PostgreSQL server, every value compared with the
// SQLite export of the same tables: the samples, tables built with the values that are hard
// to carry (escapes, widened numbers, blanks, reserved names), and the corpus.
namespace korvane::test {
namespace {
namespace fs = std::filesystem;

constexpr int kTablesFailed = 3;

// ---- the SQLite export, read back ----

struct SqliteValue {
    int type = SQLITE_NULL;
    std::int64_t integer = 0;
    double real = 0;
    std::string bytes;  // text or blob
};
using SqliteRows = std::vector<std::vector<SqliteValue>>;

class SqliteFile {
public:
    explicit SqliteFile(const std::string& path) { sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr); }
    ~SqliteFile() { sqlite3_close(db_); }
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    SqliteRows rows(const std::string& query) const {
        SqliteRows rows;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, query.c_str(), -1, &statement, nullptr) != SQLITE_OK) return rows;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<SqliteValue> row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                SqliteValue value;
                value.type = sqlite3_column_type(statement, c);
                if (value.type == SQLITE_INTEGER) value.integer = sqlite3_column_int64(statement, c);
                if (value.type == SQLITE_FLOAT) value.real = sqlite3_column_double(statement, c);
                if (value.type == SQLITE_TEXT || value.type == SQLITE_BLOB) {
                    const void* data = value.type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(statement, c))
                                                                 : sqlite3_column_blob(statement, c);
                    value.bytes.assign(static_cast<const char*>(data), static_cast<std::size_t>(sqlite3_column_bytes(statement, c)));
                }
                row.push_back(std::move(value));
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
};

// ---- the two values of one cell ----

std::string withoutNuls(std::string text) {
    std::erase(text, '\0');
    return text;
}

// "12:30:00.500" and "12:30:00.5" are one time.
std::string withoutTrailingFraction(std::string text) {
    const std::size_t point = text.rfind('.');
    if (point == std::string::npos || text.find(':') == std::string::npos || point < text.rfind(':')) return text;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

std::string fromHex(const std::string& text) {
    std::string bytes;
    for (std::size_t i = 2; i + 1 < text.size(); i += 2) bytes += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    return bytes;
}

// A picture's own bytes, as the data exports keep them (a Paradox graphic's leader left out).
std::string pictureBytes(const std::string& blob) {
    const std::span<const std::uint8_t> all(reinterpret_cast<const std::uint8_t*>(blob.data()), blob.size());
    if (graphicKindOf(all) == GraphicKind::None) return blob;
    return blob.substr(std::min(graphicDataOffset(all), blob.size()));
}

bool sameReal(double expected, const std::string& text) {
    const double loaded = std::strtod(text.c_str(), nullptr);
    if (std::isnan(expected)) return std::isnan(loaded) || text == "NaN";
    return loaded == expected;
}

// Why the PostgreSQL value of a column of pgType does not say what the SQLite one does;
// empty when they agree.
std::string difference(const SqliteValue& expected, const std::string& pgType, const std::string& loaded) {
    const bool loadedNull = loaded == PgsqlDatabase::kNull;
    if (expected.type == SQLITE_NULL) return loadedNull ? "" : "NULL became " + loaded;
    // Dates outside the years PostgreSQL takes are no value there.
    if (loadedNull && expected.type == SQLITE_TEXT && expected.bytes.starts_with("0000-")) return "";
    if (loadedNull) return "a value became NULL";
    if (pgType == "boolean") return (expected.integer != 0 ? "t" : "f") == loaded ? "" : "boolean " + loaded;
    if (pgType == "smallint" || pgType == "integer" || pgType == "bigint")
        return std::to_string(expected.integer) == loaded ? "" : std::to_string(expected.integer) + " became " + loaded;
    if (pgType.starts_with("numeric") || pgType == "double precision") {
        const double value = expected.type == SQLITE_INTEGER ? static_cast<double>(expected.integer) : expected.real;
        return sameReal(value, loaded) ? "" : std::to_string(value) + " became " + loaded;
    }
    if (pgType == "bytea")
        return pictureBytes(expected.bytes) == fromHex(loaded) ? "" : "bytes differ";
    if (pgType == "date" || pgType.starts_with("time"))
        return withoutTrailingFraction(expected.bytes) == withoutTrailingFraction(loaded) ? ""
                                                                                           : expected.bytes + " became " + loaded;
    return withoutNuls(expected.bytes) == loaded ? "" : "text differs: " + loaded.substr(0, 60);
}

std::string literal(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') quoted += '\'';
        quoted += c;
    }
    return quoted + "'";
}

// The loaded table's column types, in order.
std::vector<std::string> columnTypes(const PgsqlDatabase& db, const std::string& qualifiedTable) {
    std::vector<std::string> types;
    for (const auto& row : db.rows("SELECT format_type(atttypid, atttypmod) FROM pg_attribute WHERE attrelid = " +
                                   literal(qualifiedTable) + "::regclass AND attnum > 0 AND NOT attisdropped ORDER BY attnum"))
        types.push_back(row[0]);
    return types;
}

// Counts the cells compared; every difference fails the test with where it was.
std::size_t compareTable(const SqliteFile& sqlite, const std::string& sqliteTable, const std::vector<std::string>& types,
                         const PgsqlDatabase::Rows& loaded, const std::string& source) {
    SCOPED_TRACE(source);
    const SqliteRows expected = sqlite.rows("SELECT * FROM " + quoteSqlIdentifier(sqliteTable) + " ORDER BY rowid");
    EXPECT_EQ(loaded.size(), expected.size());
    std::size_t cells = 0;
    for (std::size_t r = 0; r < std::min(loaded.size(), expected.size()); ++r) {
        if (types.empty()) break;  // a table without columns has nothing to compare
        EXPECT_EQ(loaded[r].size(), types.size());
        EXPECT_EQ(expected[r].size(), types.size());
        for (std::size_t c = 0; c < std::min({loaded[r].size(), expected[r].size(), types.size()}); ++c, ++cells) {
            const std::string why = difference(expected[r][c], types[c], loaded[r][c]);
            EXPECT_EQ(why, "") << "row " << r << ", column " << c << " (" << types[c] << ")";
            if (!why.empty()) return cells;
        }
    }
    return cells;
}

// The catalog of each archive, by source path: table name (or none), result.
std::map<std::string, std::pair<std::string, std::string>> sqliteCatalog(const SqliteFile& sqlite) {
    std::map<std::string, std::pair<std::string, std::string>> catalog;
    for (const auto& row : sqlite.rows("SELECT source_path, table_name, result FROM korvane_tables"))
        catalog[row[0].bytes] = {row[1].type == SQLITE_NULL ? PgsqlDatabase::kNull : row[1].bytes, row[2].bytes};
    return catalog;
}

std::map<std::string, std::pair<std::string, std::string>> pgsqlCatalog(const PgsqlDatabase& db,
                                                                        const std::string& schema = "") {
    const std::string table = (schema.empty() ? "" : quoteSqlIdentifier(schema) + ".") + "korvane_tables";
    std::map<std::string, std::pair<std::string, std::string>> catalog;
    for (const auto& row : db.rows("SELECT source_path, table_name, result FROM " + table)) catalog[row[0]] = {row[1], row[2]};
    return catalog;
}

struct Archives {
    int sqliteExit = -1;
    int pgsqlExit = -1;
    std::string sqlitePath;
    std::string scriptPath;
    std::string pgsqlOutput;
};

// Both exports of the inputs into one database each.
Archives exportBoth(const TempDir& dir, const std::vector<std::string>& inputs, bool recursive,
                    const std::vector<std::string>& extra = {}) {
    Archives archives{-1, -1, dir.file("all.sqlite"), dir.file("all.sql"), {}};
    for (const std::string format : {"sqlite", "pgsql"}) {
        std::vector<std::string> args{"-c", "-e", "-q", "-f", format};
        if (recursive) args.push_back("-r");
        args.push_back("-i");
        args.insert(args.end(), inputs.begin(), inputs.end());
        args.insert(args.end(), {"-o", format == std::string("sqlite") ? archives.sqlitePath : archives.scriptPath});
        if (format == std::string("pgsql")) args.insert(args.end(), extra.begin(), extra.end());
        const ProgramRun run = runKorvane(args, dir.path());
        (format == std::string("sqlite") ? archives.sqliteExit : archives.pgsqlExit) = run.exitCode;
        if (format == std::string("pgsql")) archives.pgsqlOutput = run.err;
    }
    return archives;
}

// Loads the script and compares every table the two catalogs name; returns the cells compared.
std::size_t loadAndCompare(const Archives& archives, const PgsqlDatabase& db, std::size_t expectedTables) {
    const ProgramRun load = db.load(archives.scriptPath);
    EXPECT_EQ(load.exitCode, 0) << load.err.substr(0, 2000);
    const SqliteFile sqlite(archives.sqlitePath);
    const auto expected = sqliteCatalog(sqlite);
    const auto loaded = pgsqlCatalog(db);
    EXPECT_EQ(loaded.size(), expected.size());
    // source path, SQLite name, PostgreSQL name of every table in both
    std::vector<std::tuple<std::string, std::string, std::string>> tables;
    for (const auto& [source, entry] : expected) {
        const auto found = loaded.find(source);
        if (found == loaded.end()) {
            ADD_FAILURE() << source << " is not in the PostgreSQL catalog";
            continue;
        }
        // A table the SQLite export could not take the PostgreSQL script could not either.
        if (entry.first == PgsqlDatabase::kNull) {
            EXPECT_EQ(found->second.first, PgsqlDatabase::kNull) << source;
            continue;
        }
        EXPECT_NE(found->second.first, PgsqlDatabase::kNull) << source;
        if (found->second.first != PgsqlDatabase::kNull) tables.emplace_back(source, entry.first, found->second.first);
    }
    EXPECT_EQ(tables.size(), expectedTables);
    std::map<std::string, std::vector<std::string>> types;  // by PostgreSQL name
    for (const auto& row : db.rows("SELECT c.relname, format_type(a.atttypid, a.atttypmod) FROM pg_attribute a "
                                   "JOIN pg_class c ON c.oid = a.attrelid WHERE c.relnamespace = 'public'::regnamespace "
                                   "AND c.relkind = 'r' AND a.attnum > 0 AND NOT a.attisdropped ORDER BY c.relname, a.attnum"))
        types[row[0]].push_back(row[1]);
    std::vector<std::string> queries;
    for (const auto& table : tables) queries.push_back("SELECT * FROM " + quoteSqlIdentifier(std::get<2>(table)));
    const std::vector<PgsqlDatabase::Rows> rows = db.rowsOfEach(queries);
    std::size_t cells = 0;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const auto& [source, sqliteName, pgsqlName] = tables[i];
        cells += compareTable(sqlite, sqliteName, types[pgsqlName], rows[i], source);
    }
    return cells;
}

class PgsqlLoad : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PgsqlServer::instance().available())
            GTEST_SKIP() << "No PostgreSQL server: " << PgsqlServer::instance().unavailableReason();
    }
};

// ---- tables built for the values that are hard to carry ----

Bytes shortBlob(const Bytes& contents) {
    return blobField(20, contents, 0x1000 | 0xFF, static_cast<std::int32_t>(contents.size()), 1);
}

// A dBase III table of text that needs escapes, numbers wider than their fields, blanks.
void writeEscapesTable(const std::string& path) {
    DbfBuilder b(0x83);
    b.languageId(0x03)  // Windows-1252
        .field("NAME", 'C', 24)
        .field("AMOUNT", 'N', 6, 2)
        .field("QTY", 'N', 4)
        .field("BIG", 'N', 18)
        .field("BORN", 'D', 8)
        .field("OK", 'L', 1)
        .field("NOTE", 'M', 10)
        .field("xmin", 'C', 4)
        .field("NAME", 'C', 3);
    b.record({"tab\there back\\slash", "123.45", "-999", "999999999999999999", "20240229", "T", "         1", "x", "a"});
    b.record({"\"quoted\" \xE9t\xE9 \x80", "123456", "9999", "-1", "19000101", "F", "         2", "", ""});
    b.record({"1.2345 is wider", "1.2345", "0", "0", "", "?", "", "", ""});
    b.record({"", "", "", "", "", "", "", "", ""});
    b.write(path);
    MemoBuilder::dbase(512)
        .block(1, "line one\r\nline two\\end\ttab\x1A\x1A")
        .block(2, "\\.\x1A\x1A")
        .write(changeFileExt(path, ".dbt"));
}

// A Paradox table of every plain kind, with a lower-case field named like a system column.
void writeKindsTable(const std::string& path) {
    ParadoxTableBuilder b;
    b.field(kAlpha, 12, "Name")
        .field(kShort, 2, "Qty")
        .field(kLong, 4, "ctid")
        .field(kNumber, 8, "Price")
        .field(kMoney, 8, "Paid")
        .field(kLogical, 1, "Done")
        .field(kDate, 4, "Born")
        .field(kTime, 4, "At")
        .field(kTimestamp, 8, "Stamp")
        .field(kGraphic, 30, "Pic");
    const double stamp = (encodeDate(2001, 2, 3) + 693594.0) * 86400000.0 + 45296789.0;
    b.page({
        {text("line\nbreak"), shortValue(-32768), longValue(2147483647), numberValue(0.1), numberValue(1234.5),
         hex("81"), dateValue(1, 1, 1), timeValue(23, 59, 59999), numberValue(stamp), shortBlob(text("GIF89a-picture"))},
        {text("\\N"), shortValue(7), longValue(-1), numberValue(-1e300), numberValue(-0.01), hex("80"),
         dateValue(9999, 12, 31), timeValue(0, 0), {}, {}},
        {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}},
    });
    b.write(path);
}

TEST_F(PgsqlLoad, SamplesLoadWithTheValuesOfTheSqliteExport) {
    TempDir dir;
    const Archives archives = exportBoth(dir, {std::string(KORVANE_SOURCE_DIR) + "/samples"}, false);
    ASSERT_EQ(archives.sqliteExit, 0);
    ASSERT_EQ(archives.pgsqlExit, 0) << archives.pgsqlOutput;
    PgsqlDatabase db;
    EXPECT_GT(loadAndCompare(archives, db, 4), 1000u);
}

TEST_F(PgsqlLoad, BuiltTablesLoadWithTheirValues) {
    TempDir dir;
    fs::create_directories(dir.file("in"));
    writeEscapesTable(dir.file("in/escapes.dbf"));
    writeKindsTable(dir.file("in/kinds.db"));
    // Names PostgreSQL keeps, the catalog's, a keyword, and one name twice.
    writeKindsTable(dir.file("in/pg_class.db"));
    writeEscapesTable(dir.file("in/korvane_tables.dbf"));
    writeEscapesTable(dir.file("in/select.dbf"));
    writeKindsTable(dir.file("in/select.db"));
    const Archives archives = exportBoth(dir, {dir.file("in")}, false);
    ASSERT_EQ(archives.sqliteExit, 0);
    ASSERT_EQ(archives.pgsqlExit, 0) << archives.pgsqlOutput;
    PgsqlDatabase db;
    EXPECT_GT(loadAndCompare(archives, db, 6), 100u);

    const auto catalog = pgsqlCatalog(db);
    EXPECT_EQ(catalog.at(dir.file("in/pg_class.db")).first, "_pg_class");
    EXPECT_EQ(catalog.at(dir.file("in/korvane_tables.dbf")).first, "korvane_tables_2");
    EXPECT_EQ(catalog.at(dir.file("in/select.dbf")).first, "select");
    EXPECT_EQ(catalog.at(dir.file("in/select.db")).first, "select_2");
    // Digits past a field's width widen its column; system and repeated column names move aside.
    EXPECT_EQ(columnTypes(db, "escapes")[1], "numeric(10,4)");  // declared (6,2); 6 digits before the point, 4 after
    EXPECT_EQ(db.rows("SELECT \"AMOUNT\" FROM escapes")[1][0], "123456.0000");
    EXPECT_EQ(db.rows("SELECT count(*) FROM information_schema.columns WHERE table_name = 'kinds' "
                      "AND column_name IN ('ctid_2', 'Name')")[0][0], "2");
    EXPECT_EQ(db.rows("SELECT \"NOTE\" FROM escapes WHERE \"QTY\" = 9999")[0][0], "\\.");
}

TEST_F(PgsqlLoad, StandardOutputPipesIntoPsql) {
    TempDir dir;
    PgsqlDatabase db;
    const std::string table = std::string(KORVANE_SOURCE_DIR) + "/samples/biolife.db";
    writeFile(dir.file("pipe.sh"), "\"$1\" -c -e -q -f pgsql -i \"$2\" -o - | \"$3\" -X -q -h \"$4\" -U postgres -d \"$5\" "
                                   ">/dev/null 2>&1\necho \"${PIPESTATUS[0]} ${PIPESTATUS[1]}\"\n");
    const CommandResult piped = runCommand("bash '" + dir.file("pipe.sh") + "' '" + std::string(KORVANE_BINARY) + "' '" +
                                           table + "' '" + PgsqlServer::instance().psqlPath() + "' '" +
                                           PgsqlServer::instance().host() + "' " + db.name());
    EXPECT_EQ(piped.output, "0 0\n");
    EXPECT_EQ(db.rows("SELECT count(*), count(\"Graphic\") FROM biolife")[0], (std::vector<std::string>{"28", "28"}));
}

TEST_F(PgsqlLoad, DropAndSchemaLoadTheScriptAgainIntoTheirSchema) {
    TempDir dir;
    const std::string schema = "we\"ird schema";
    const std::vector<std::string> inputs{std::string(KORVANE_SOURCE_DIR) + "/samples"};
    const Archives archives = exportBoth(dir, inputs, false, {"--drop", "--schema", schema});
    ASSERT_EQ(archives.pgsqlExit, 0) << archives.pgsqlOutput;
    PgsqlDatabase db;
    for (int load = 0; load < 2; ++load) {
        const ProgramRun run = db.load(archives.scriptPath);
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }
    EXPECT_EQ(pgsqlCatalog(db, schema).size(), 4u);
    EXPECT_EQ(db.rows("SELECT count(*) FROM " + quoteSqlIdentifier(schema) + ".biolife")[0][0], "28");
    EXPECT_EQ(db.rows("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'")[0][0], "0");

    // Without --drop a second load meets the tables of the first, and loads nothing more.
    const Archives again = exportBoth(dir, inputs, false, {"--schema", schema});
    const ProgramRun run = db.load(again.scriptPath);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("already exists"), std::string::npos) << run.err;
}

TEST_F(PgsqlLoad, ATableThatFailsIsLeftOutAndListed) {
    TempDir dir;
    fs::create_directories(dir.file("in"));
    writeEscapesTable(dir.file("in/good.dbf"));
    writeFile(dir.file("in/broken.dbf"), std::string(40, '\x03'));
    const Archives archives = exportBoth(dir, {dir.file("in")}, false);
    EXPECT_EQ(archives.pgsqlExit, kTablesFailed);
    EXPECT_NE(archives.pgsqlOutput.find("Left out: " + dir.file("in/broken.dbf")), std::string::npos)
        << archives.pgsqlOutput;
    PgsqlDatabase db;
    loadAndCompare(archives, db, 1);
    const auto catalog = pgsqlCatalog(db);
    EXPECT_EQ(catalog.at(dir.file("in/broken.dbf")), std::make_pair(PgsqlDatabase::kNull, std::string("refused")));
    EXPECT_EQ(catalog.at(dir.file("in/good.dbf")), std::make_pair(std::string("good"), std::string("converted")));
}

TEST_F(PgsqlLoad, CorpusLoadsWithTheValuesOfTheSqliteExport) {
    const std::string corpus = KORVANE_SHARED_CORPUS;
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    TempDir dir;
    const Archives archives = exportBoth(dir, {corpus}, true);
    EXPECT_EQ(archives.sqliteExit, kTablesFailed);  // the corpus holds tables no reader takes
    EXPECT_EQ(archives.pgsqlExit, kTablesFailed);
    PgsqlDatabase db;
    const SqliteFile sqlite(archives.sqlitePath);
    const auto held = sqlite.rows("SELECT count(*) FROM korvane_tables WHERE table_name IS NOT NULL");
    ASSERT_EQ(held.size(), 1u);
    EXPECT_GT(held[0][0].integer, 300);
    EXPECT_GT(loadAndCompare(archives, db, static_cast<std::size_t>(held[0][0].integer)), 100000u);
}

}  // namespace
}  // namespace korvane::test
