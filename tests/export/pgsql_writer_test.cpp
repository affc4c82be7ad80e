/*
 * Fills an in-memory table, exports it through PgsqlTableWriter into a temporary directory and
 * compares the resulting psql script with exact text. A test usually calls prepare to define the
 * fields, appends and posts records, then calls write, which takes the writer from begin to finish
 * and returns the script with the warnings raised on the way. The helper records cuts the COPY
 * lines out of that script, one string per record. The last test drives the writer by hand
 * instead, because it drops it before finish.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "export/pgsql_writer.h"
#include "export/table_writer.h"
#include "loading/memory_table.h"
#include "loading/prepare_fields.h"
#include "support/files.h"
#include "support/temp_dir.h"

// The script of one table as psql reads it: its statements, its types and the COPY text of
// every kind of value. (tests/pgsql loads such scripts into a real server.)
namespace korvane::test {
namespace {

namespace fs = std::filesystem;

// Digits and scale decide the column type of a number: a Float with 8 and 2 is expected as
// numeric(8,2), while a Float left at the zero defaults becomes double precision.
FieldDef def(const std::string& name, FieldType type, int size = 0, int digits = 0, int scale = 0) {
    FieldDef d;
    d.name = name;
    d.dataType = type;
    d.size = size;
    d.digits = digits;
    d.scale = scale;
    return d;
}

struct Written {
    std::string script;
    std::vector<std::string> warnings;
};

// Writes the table as a script with the settings; the table's fields from defs, each record
// filled by fill.
class PgsqlScriptTest : public ::testing::Test {
protected:
    // Defines the fixture's one table, so a test that needs other fields closes the table before
    // it calls this again.
    void prepare(const FieldDefList& defs) {
        prepareMemoryTable(table, defs);
        table.setIncomingTextPage(0);  // the texts below are UTF-8 already
    }
    // Runs one complete export of the fixture's table. The script is read back only after finish,
    // since until then the target does not hold it. An empty table name becomes "t", the name the
    // expected statements and warnings use.
    Written write(const GridExportSettings& settings = {}) {
        Written written;
        const std::string target = dir.file("t.sql");
        GridExportSettings withName = settings;
        if (withName.tableName.empty()) withName.tableName = "t";
        // The callback keeps a reference to written, which is declared before the writer and so
        // outlives it.
        PgsqlTableWriter writer({target, withName, [&](const std::string& m) { written.warnings.push_back(m); }});
        const GridView view(table);
        writer.begin({view});
        writer.write(viewBatch(view, true));
        writer.finish();
        written.script = readFile(target);
        return written;
    }
    // The COPY lines of the script.
    static std::vector<std::string> records(const std::string& script) {
        // Lines can stand for records because a line break inside a text is escaped to the letters
        // \n or \r and never splits its record. A script without a COPY gives an empty list.
        std::vector<std::string> lines;
        std::size_t at = script.find(" FROM stdin;\n");
        if (at == std::string::npos) return lines;
        // Steps over the 13 characters searched for, line break included, to the first byte of
        // data.
        at += 13;
        for (std::size_t end; (end = script.find('\n', at)) != std::string::npos; at = end + 1) {
            const std::string line = script.substr(at, end - at);
            // The end marker cannot be confused with a text of the same two characters, as the
            // backslash of such a text is doubled.
            if (line == "\\.") break;
            lines.push_back(line);
        }
        return lines;
    }

    TempDir dir;
    MemoryTable table;
};

// Pins the whole script of a one-record table, so a changed statement, a changed order or a
// missing COMMIT shows here first.
TEST_F(PgsqlScriptTest, AScriptLoadsItsTableInOneTransactionThatStopsAtTheFirstError) {
    prepare({def("NAME", FieldType::String, 10), def("QTY", FieldType::Integer)});
    table.append();
    table.setText(1, "a");
    table.setInteger(2, 1);
    table.post();
    const std::string script = write().script;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // script begins with the text; what may follow COMMIT is left open.
    EXPECT_EQ(script.rfind("\\set ON_ERROR_STOP on\nSET client_encoding = 'UTF8';\n"
                           "SET standard_conforming_strings = on;\nBEGIN;\nCREATE TABLE \"t\" (\n    \"NAME\" text,\n"
                           "    \"QTY\" integer\n);\nCOPY \"t\" (\"NAME\", \"QTY\") FROM stdin;\na\t1\n\\.\nCOMMIT;\n",
                           0),
              0u)
        << script;
}

// One field of each kind, with values at the edges of their ranges where there are such edges. The
// first record fills every field and the second only the boolean.
TEST_F(PgsqlScriptTest, EachKindHasItsTypeAndItsCopyText) {
    prepare({def("S", FieldType::Smallint), def("I", FieldType::Integer), def("W", FieldType::Word),
             def("A", FieldType::AutoInc), def("L", FieldType::Largeint), def("F", FieldType::Float),
             def("N", FieldType::Float, 0, 8, 2), def("C", FieldType::BCD, 2, 32, 2), def("B", FieldType::Boolean),
             def("D", FieldType::Date), def("T", FieldType::Time), def("TS", FieldType::DateTime),
             def("TX", FieldType::String, 20), def("M", FieldType::Memo), def("BL", FieldType::Blob)});
    table.append();
    table.setInteger(1, -32768);
    table.setInteger(2, 2147483647);
    table.setInteger(3, 65535);
    table.setInteger(4, 7);
    // Written as a subtraction because 9223372036854775808 alone does not fit a long long, even
    // with a minus sign before it.
    table.setLargeInt(5, -9223372036854775807LL - 1);
    table.setFloat(6, 0.1);
    table.setFloat(7, -12345.67);
    table.setFloat(8, 1.25);
    table.setBoolean(9, true);
    table.setDateTime(10, encodeDate(2024, 2, 29));
    table.setDateTime(11, encodeTime(23, 59, 59, 5));
    table.setDateTime(12, encodeDate(2001, 2, 3) + encodeTime(4, 5, 6, 0));
    table.setText(13, "\xC3\xA9t\xC3\xA9");
    table.setText(14, "two\r\nlines");
    // The length is given because the bytes start with a NUL, at which a plain C string would end.
    const std::string bytes("\x00\xFF\\", 3);
    table.loadBlob(15, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    table.append();
    // False must come out as f and not as null, while the fields left unset around it become \N.
    table.setBoolean(9, false);
    table.post();
    const std::string script = write().script;
    EXPECT_NE(script.find("    \"S\" smallint,\n    \"I\" integer,\n    \"W\" integer,\n    \"A\" integer,\n"
                          "    \"L\" bigint,\n    \"F\" double precision,\n    \"N\" numeric(8,2),\n"
                          "    \"C\" numeric(32,2),\n    \"B\" boolean,\n    \"D\" date,\n    \"T\" time,\n"
                          "    \"TS\" timestamp,\n    \"TX\" text,\n    \"M\" text,\n    \"BL\" bytea\n);"),
              std::string::npos)
        << script;
    // The bytea value has two backslashes in the script: COPY takes one away and the type then
    // reads \x00ff5c. Milliseconds appear only when there are some, so 5 gives .005 and 0 gives no
    // fraction.
    EXPECT_EQ(records(script),
              (std::vector<std::string>{
                  "-32768\t2147483647\t65535\t7\t-9223372036854775808\t0.1\t-12345.67\t1.25\tt\t2024-02-29\t"
                  "23:59:59.005\t2001-02-03 04:05:06\t\xC3\xA9t\xC3\xA9\ttwo\\r\\nlines\t\\\\x00ff5c",
                  "\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\tf\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N"}));
}

// What a text becomes: COPY's own characters escaped, NULs left out, no other change.
TEST_F(PgsqlScriptTest, TextsAreEscapedForCopy) {
    struct Case {
        std::string text;
        std::string copied;
    };
    // Left unescaped, the text \. would end the data and \N would load as null. Quotes and
    // semicolons mean nothing to COPY and stay as they are.
    const std::vector<Case> cases = {
        {"plain", "plain"},
        {"tab\there", "tab\\there"},
        {"back\\slash", "back\\\\slash"},
        {"\\.", "\\\\."},
        {"\\N", "\\\\N"},
        {"cr\rlf\n", "cr\\rlf\\n"},
        {"'quote\" ; --", "'quote\" ; --"},
        {std::string("in\0side\0\0", 9), "inside"},
    };
    prepare({def("M", FieldType::Memo)});
    for (const Case& c : cases) {
        table.append();
        table.setText(1, c.text);
    }
    table.post();
    const Written written = write();
    std::vector<std::string> expected;
    for (const Case& c : cases) expected.push_back(c.copied);
    EXPECT_EQ(records(written.script), expected);
    // The NUL inside is counted, the two that end the memo are its padding.
    EXPECT_EQ(written.warnings,
              std::vector<std::string>{"Table t: 1 NUL characters were left out of its texts (PostgreSQL text holds none)"});
}

// Texts of every length up to past two of the pieces the escaping looks at a time, each with
// every byte COPY escapes at its start, its middle and its end, and with letters beyond ASCII.
TEST_F(PgsqlScriptTest, TextsOfEveryLengthAreEscapedWhereverTheirBytesLie) {
    // A plain byte-by-byte model of the escaping, against which the writer's result is checked.
    const auto copied = [](std::string text) {
        while (!text.empty() && text.back() == '\0') text.pop_back();  // a memo's padding
        std::string out;
        for (const char c : text) {
            if (c == '\\') out += "\\\\";
            else if (c == '\t') out += "\\t";
            else if (c == '\n') out += "\\n";
            else if (c == '\r') out += "\\r";
            else if (c != '\0') out += c;
        }
        return out;
    };
    std::vector<std::string> texts;
    // Each length gives 17 texts: two without special bytes and five special bytes at three
    // places. At lengths 1 and 2 some places coincide, which only repeats a text.
    for (std::size_t length = 1; length <= 40; ++length) {
        const std::string plain(length, 'a');
        texts.push_back(plain);
        texts.push_back("\xC3\xA9" + plain);
        for (const char special : {'\\', '\t', '\n', '\r', '\0'})
            for (const std::size_t at : {std::size_t{0}, length / 2, length - 1}) {
                // With length 1 and a NUL the whole text is padding, so an empty line is expected
                // and not \N.
                std::string text = plain;
                text[at] = special;
                texts.push_back(text);
            }
    }
    prepare({def("M", FieldType::Memo)});
    std::vector<std::string> expected;
    for (const std::string& text : texts) {
        table.append();
        table.setText(1, text);
        expected.push_back(copied(text));
    }
    table.post();
    EXPECT_EQ(records(write().script), expected);
}

// A number field's declared digits hold what its text can; values that need more widen the
// column, and the definition is written again in the room kept after it.
TEST_F(PgsqlScriptTest, NumericColumnsWidenToHoldEveryDigitOfTheirValues) {
    struct Case {
        std::vector<double> values;
        std::string type;
        std::vector<std::string> copied;
    };
    // The integer digits needed, at least the declared 5 - 2 = 3, are added to the larger scale.
    // So 12345 needs 5 + 2 = 7, 0.125 needs 3 + 3 = 6, and 1e20 with its 21 integer digits needs
    // 21 + 2 = 23.
    const std::vector<Case> cases = {
        {{123.45, -0.5}, "numeric(5,2)", {"123.45", "-0.5"}},
        {{12345}, "numeric(7,2)", {"12345"}},
        {{0.125}, "numeric(6,3)", {"0.125"}},
        {{123456789.125}, "numeric(12,3)", {"123456789.125"}},
        {{1e20}, "numeric(23,2)", {"100000000000000000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        table.close();
        prepare({def("N", FieldType::Float, 0, 5, 2), def("Q", FieldType::Integer)});
        for (const double value : c.values) {
            table.append();
            table.setFloat(1, value);
            table.setInteger(2, 1);
        }
        table.post();
        const std::string script = write().script;
        // The first ");" ends the CREATE TABLE, since the bracket of a numeric type is followed by
        // a comma here. That comma comes from the second field, Q.
        const std::size_t end = script.find(");");
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(script.substr(0, end + 2).substr(script.find("CREATE")),
                  "CREATE TABLE \"t\" (\n    \"N\" " + c.type + ",\n    \"Q\" integer\n);");
        // The room left is blanks up to the line's end, then the COPY.
        const std::size_t lineEnd = script.find('\n', end);
        // Any number of blanks passes, none included, so the test does not depend on how much room
        // the writer keeps.
        EXPECT_EQ(script.substr(end + 2, lineEnd - end - 2), std::string(lineEnd - end - 2, ' '));
        EXPECT_EQ(script.compare(lineEnd + 1, 4, "COPY"), 0);
        std::vector<std::string> expected;
        for (const std::string& copied : c.copied) expected.push_back(copied + "\t1");
        EXPECT_EQ(records(script), expected);
    }
}

// PostgreSQL reserves xmin and ctid for its system columns, so they get a suffix, and the unnamed
// third field is named by its position. The pg_ prefix of the table gets an underscore before it.
// Quotes inside names are doubled, which keeps the DROP TABLE y in the table's name part of that
// name.
TEST_F(PgsqlScriptTest, DropAndSchemaAreQuotedWhateverTheirNames) {
    prepare({def("xmin", FieldType::Integer), def("ctid", FieldType::Integer), def("", FieldType::Integer)});
    GridExportSettings settings;
    settings.tableName = "pg_\"x\"; DROP TABLE y; --";
    settings.pgsql = {true, "my \"schema\""};
    const std::string script = write(settings).script;
    const std::string table = "\"my \"\"schema\"\"\".\"_pg_\"\"x\"\"; DROP TABLE y; --\"";
    EXPECT_NE(script.find("BEGIN;\nCREATE SCHEMA IF NOT EXISTS \"my \"\"schema\"\"\";\nDROP TABLE IF EXISTS " + table +
                          ";\nCREATE TABLE " + table + " (\n    \"xmin_2\" integer,\n    \"ctid_2\" integer,\n"
                                                       "    \"column3\" integer\n);"),
              std::string::npos)
        << script;
}

// The inner scope destroys the writer after data was written but before finish. The old content
// must survive, and the single directory entry shows that no temporary file stays behind.
TEST_F(PgsqlScriptTest, AWriterGivenUpLeavesTheTargetAsItWas) {
    prepare({def("Q", FieldType::Integer)});
    writeFile(dir.file("t.sql"), "before");
    {
        PgsqlTableWriter writer({dir.file("t.sql"), {}, {}});
        const GridView view(table);
        writer.begin({view});
        writer.write(viewBatch(view, true));
    }
    EXPECT_EQ(readFile(dir.file("t.sql")), "before");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace korvane::test
