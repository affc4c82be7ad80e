/*
 * Checks that table and column names are bent to what each database accepts, then that an archive
 * holding many tables survives one of them failing. SqlNameSet is tried alone, with wanted names
 * in and given names out. For the archives, writeTables drives one writer per table through begin,
 * write and finish, catalogOf supplies the matching catalog rows, and the archive's own finish has
 * to come last. The results are read back from outside, by queries on the SQLite file and by
 * searching the text of the PostgreSQL script.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/sql_names.h"
#include "export/table_archive.h"
#include "loading/memory_table.h"
#include "loading/prepare_fields.h"
#include "support/files.h"
#include "support/sqlite_answer.h"
#include "support/temp_dir.h"

// Many tables in one database: the names they are given, a table given up part-way, the catalog.
namespace korvane::test {
namespace {

// Names are taken in order from one set, so each depends on those before it. SQLite compares them
// without regard to case: ORDERS after orders becomes ORDERS_2, and the third finds 2 used and
// becomes orders_3. PostgreSQL keeps the case apart, so there the third is orders_2.
TEST(SqlNameSet, NamesAreMadeOnesTheDatabaseTakes) {
    struct Case {
        SqlDialect dialect;
        SqlNameSet::Kind kind;
        std::vector<std::string> wanted;
        std::vector<std::string> given;
    };
    const std::string long70(70, 'x');
    const std::string accents = std::string(62, 'a') + "\xC3\xA9";  // 64 bytes, the last letter two of them
    // PostgreSQL names end at 63 bytes, and a suffix has to fit inside them: the second long70
    // keeps 61 letters plus _2. A cut never splits a letter: 62 a's and a two-byte letter make 64
    // bytes, so the whole letter goes and 62 remain. The lone byte E9 is not UTF-8 and comes back
    // as the two bytes of the same letter.
    const std::vector<Case> cases = {
        {SqlDialect::Sqlite, SqlNameSet::Kind::Tables, {"orders", "ORDERS", "orders"}, {"orders", "ORDERS_2", "orders_3"}},
        {SqlDialect::Postgres, SqlNameSet::Kind::Tables, {"orders", "ORDERS", "orders"}, {"orders", "ORDERS", "orders_2"}},
        {SqlDialect::Sqlite, SqlNameSet::Kind::Tables, {"sqlite_master", "", std::string("a\0b", 3)}, {"_sqlite_master", "table", "ab"}},
        {SqlDialect::Postgres, SqlNameSet::Kind::Tables, {"pg_class", "PG_X"}, {"_pg_class", "_PG_X"}},
        {SqlDialect::Postgres, SqlNameSet::Kind::Columns, {"pg_class"}, {"pg_class"}},
        {SqlDialect::Postgres, SqlNameSet::Kind::Tables, {long70, long70}, {std::string(63, 'x'), std::string(61, 'x') + "_2"}},
        {SqlDialect::Postgres, SqlNameSet::Kind::Tables, {accents}, {std::string(62, 'a')}},
        {SqlDialect::Postgres, SqlNameSet::Kind::Tables, {"caf\xE9"}, {"caf\xC3\xA9"}},
        {SqlDialect::Sqlite, SqlNameSet::Kind::Tables, {long70}, {long70}},
    };
    for (const Case& c : cases) {
        SqlNameSet names(c.dialect, c.kind);
        std::vector<std::string> given;
        // The second argument stands in when nothing is wanted: "" comes out as "table".
        for (const std::string& wanted : c.wanted) given.push_back(names.take(wanted, "table"));
        EXPECT_EQ(given, c.given) << c.wanted.front();
    }
}

TEST(SqlNameSet, ReservedNamesAreTakenAlready) {
    SqlNameSet names(SqlDialect::Postgres, SqlNameSet::Kind::Columns);
    for (const std::string_view system : kPgsqlSystemColumns) names.reserve(system);
    // A reserved name acts like one already given, under the dialect's own rule for case: xmin
    // collides, while XMIN is free in PostgreSQL. In SQLite, Korvane_Tables does collide with the
    // catalog's name.
    EXPECT_EQ(names.take("xmin", ""), "xmin_2");
    EXPECT_EQ(names.take("XMIN", ""), "XMIN");
    SqlNameSet tables(SqlDialect::Sqlite, SqlNameSet::Kind::Tables);
    tables.reserve(kArchiveCatalogTable);
    EXPECT_EQ(tables.take("Korvane_Tables", ""), "Korvane_Tables_2");
}

// A table of one integer field holding the values.
struct NumbersTable {
    explicit NumbersTable(const std::vector<int>& values) {
        FieldDef field;
        field.name = "N";
        field.dataType = FieldType::Integer;
        prepareMemoryTable(table, {field});
        for (const int value : values) {
            table.append();
            table.setInteger(1, value);
        }
        // One post after the loop is enough for all the records, the last one included.
        table.post();
    }
    MemoryTable table;
};

// Writes each table into the archive; the one at givenUp is begun and written, never finished.
void writeTables(TableArchive& archive, const std::vector<std::string>& names, std::size_t givenUp) {
    const NumbersTable numbers({1, 2, 3});
    const GridView view(numbers.table);
    // The writer lives for one turn of the loop, so a table given up is destroyed before the next
    // one begins.
    for (std::size_t i = 0; i < names.size(); ++i) {
        WriterOptions options;
        options.settings.tableName = names[i];
        const std::unique_ptr<TableWriter> writer = archive.tableWriter(options);
        writer->begin({view});
        writer->write(viewBatch(view, true));
        // Leaving out finish is all that giving up takes. An index past the last name gives up
        // none.
        if (i != givenUp) writer->finish();
    }
}

// The refused table keeps its row, but its name and both record counts stay unset and are expected
// as NULL.
std::vector<ArchiveCatalogRow> catalogOf(const std::vector<std::string>& names, std::size_t givenUp) {
    std::vector<ArchiveCatalogRow> rows;
    for (std::size_t i = 0; i < names.size(); ++i) {
        ArchiveCatalogRow row;
        row.sourcePath = "/in/" + names[i] + ".dbf";
        row.kind = "dBase";
        row.version = "dBase III+";
        row.codePage = 1252;
        // The index serves as the problem count, so the rows can be told apart: 0, 1, 2.
        row.problems = i;
        if (i == givenUp) {
            row.result = "refused";
            // The apostrophe and the tab are there to test quoting in SQL and escaping in COPY
            // data.
            row.reason = "it's\tbroken";
        } else {
            row.tableName = names[i];
            row.records = 3;
            row.deletedRecords = 0;
            row.result = "converted";
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(SqliteArchive, ATableGivenUpIsTakenOutAndTheOthersStayWithTheCatalog) {
    TempDir dir;
    const std::string target = dir.file("all.sqlite");
    const std::vector<std::string> names = {"one", "two", "three"};
    {
        // The block ends the archive's life before the file is queried.
        const auto archive = makeTableArchive(ExportFormat::Sqlite, target, {});
        writeTables(*archive, names, 1);
        archive->finish(catalogOf(names, 1));
    }
    EXPECT_EQ(sqliteAnswer(target, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
              "korvane_tables\none\nthree\n");
    EXPECT_EQ(sqliteAnswer(target, "SELECT sum(N) FROM three"), "6\n");
    EXPECT_EQ(sqliteAnswer(target, "SELECT * FROM korvane_tables"),
              "one|/in/one.dbf|dBase|dBase III+|1252|3|0|0|converted|NULL\n"
              "NULL|/in/two.dbf|dBase|dBase III+|1252|NULL|NULL|1|refused|it's\tbroken\n"
              "three|/in/three.dbf|dBase|dBase III+|1252|3|0|2|converted|NULL\n");
    // Numbers must be stored as integers, not as text that merely prints the same.
    EXPECT_EQ(sqliteAnswer(target, "SELECT typeof(records), typeof(code_page) FROM korvane_tables LIMIT 1"),
              "integer|integer\n");
}

TEST(SqliteArchive, AnArchiveNeverFinishedLeavesTheTargetAsItWas) {
    TempDir dir;
    const std::string target = dir.file("all.sqlite");
    writeFile(target, "before");
    {
        const auto archive = makeTableArchive(ExportFormat::Sqlite, target, {});
        // Index 9 lies past the single name, so the table itself is finished and only the
        // archive's finish is missing.
        writeTables(*archive, {"one"}, 9);
    }
    EXPECT_EQ(readFile(target), "before");
}

TEST(PgsqlArchive, ATableGivenUpIsDroppedRightAfterItsRecordsAndTheCatalogComesLast) {
    TempDir dir;
    const std::string target = dir.file("all.sql");
    const std::vector<std::string> names = {"one", "two"};
    GridExportSettings settings;
    // With this setting each CREATE TABLE is preceded by DROP TABLE IF EXISTS.
    settings.pgsql.dropTables = true;
    {
        const auto archive = makeTableArchive(ExportFormat::Pgsql, target, settings);
        writeTables(*archive, names, 0);
        archive->finish(catalogOf(names, 0));
    }
    const std::string script = readFile(target);
    // One unbroken string, so nothing may stand between the end of the records of "one", its DROP
    // and the start of "two".
    EXPECT_NE(script.find("COPY \"one\" (\"N\") FROM stdin;\n1\n2\n3\n\\.\nDROP TABLE \"one\";\n"
                          "DROP TABLE IF EXISTS \"two\";\nCREATE TABLE \"two\""),
              std::string::npos)
        << script;
    const std::size_t catalog = script.find("DROP TABLE IF EXISTS \"korvane_tables\";\nCREATE TABLE \"korvane_tables\" (");
    ASSERT_NE(catalog, std::string::npos);
    // The search starts at the catalog, so a match among the earlier tables cannot satisfy it.
    // NULL is written \N, and the tab in the reason becomes a backslash and a t, since a real tab
    // would start a new column.
    EXPECT_NE(script.find("FROM stdin;\n\\N\t/in/one.dbf\tdBase\tdBase III+\t1252\t\\N\t\\N\t0\trefused\tit's\\tbroken\n"
                          "two\t/in/two.dbf\tdBase\tdBase III+\t1252\t3\t0\t1\tconverted\t\\N\n\\.\nCOMMIT;\n",
                          catalog),
              std::string::npos)
        << script.substr(catalog);
}

}  // namespace
}  // namespace korvane::test
