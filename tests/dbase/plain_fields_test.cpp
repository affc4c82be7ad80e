#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/byte_order.h"
#include "dbase/dbf_plain_fields.h"
#include "dbase/dbf_table.h"
#include "dbase/dbf_table_file.h"
#include "dbase/dbf_values.h"
#include "support/dbf_builder.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

std::uint64_t bitsOf(double value) { return bytes::bitsFromDouble(value); }

// Every plain field of every live record read both ways must agree: no value where the dataset
// gives none, and the same value where it gives one. Returns the fields compared.
int expectPlainReadsAgreeWithTheDataset(DbfTable& dbf) {
    const std::vector<DbfPlainField> plain = dbfPlainFields(dbf.dbfFile()->fieldDefs(), dbf.version());
    int compared = 0;
    for (dbf.first(); !dbf.eof(); dbf.next()) {
        const std::uint8_t* record = dbf.recordBytes();
        for (std::size_t f = 0; f < plain.size(); ++f) {
            const DbfPlainField& field = plain[f];
            if (field.kind == DbfPlainKind::None) continue;
            const int i = static_cast<int>(f);
            SCOPED_TRACE("record " + std::to_string(dbf.recNo()) + " field " + std::to_string(f));
            ++compared;
            DbfFieldValue value;
            std::string text;
            using namespace dbf_plain_values;
            switch (field.kind) {
                case DbfPlainKind::Text: {
                    dbf.valueInto(i, value, text);
                    const std::string_view stored = storedText(field, record);
                    EXPECT_EQ(stored.empty(), value.form == DbfFieldValue::Form::None);
                    std::string converted;
                    if (!stored.empty()) dbf.convertStoredText(stored, converted);
                    EXPECT_EQ(converted, text);
                    break;
                }
                case DbfPlainKind::Smallint:
                case DbfPlainKind::Integer: {
                    std::int32_t got = 0, want = 0;
                    EXPECT_EQ(int32Value(field, record, got), dbf.intValue(i, want));
                    EXPECT_EQ(got, want);
                    break;
                }
                case DbfPlainKind::BinaryInteger: {
                    std::int32_t want = 0;
                    EXPECT_TRUE(dbf.intValue(i, want));
                    EXPECT_EQ(binaryInteger(field, record), want);
                    break;
                }
                case DbfPlainKind::LargeInt: {
                    std::int64_t got = 0, want = 0;
                    EXPECT_EQ(int64Value(field, record, got), dbf.largeIntValue(i, want));
                    EXPECT_EQ(got, want);
                    break;
                }
                case DbfPlainKind::Float:
                case DbfPlainKind::BinaryDouble: {
                    double got = 0, want = 0;
                    EXPECT_EQ(floatValue(field, record, got), dbf.floatValue(i, want));
                    EXPECT_EQ(bitsOf(got), bitsOf(want));
                    break;
                }
                case DbfPlainKind::Currency:
                    dbf.valueInto(i, value, text);
                    EXPECT_EQ(value.form, DbfFieldValue::Form::Currency);
                    EXPECT_EQ(currencyValue(field, record), value.integer);
                    break;
                case DbfPlainKind::Date:
                case DbfPlainKind::BinaryDateTime: {
                    dbf.valueInto(i, value, text);
                    DateTime got = 0;
                    EXPECT_EQ(dateValue(field, record, got), value.form == DbfFieldValue::Form::DateTime);
                    if (value.form == DbfFieldValue::Form::DateTime) {
                        EXPECT_EQ(bitsOf(got), bitsOf(value.number));
                    }
                    break;
                }
                case DbfPlainKind::Logical: {
                    dbf.valueInto(i, value, text);
                    bool got = false;
                    EXPECT_EQ(logicalValue(field, record, got), value.form == DbfFieldValue::Form::Boolean);
                    if (value.form == DbfFieldValue::Form::Boolean) {
                        EXPECT_EQ(got, value.boolean);
                    }
                    break;
                }
                case DbfPlainKind::MemoBlock:
                    EXPECT_EQ(namesNoBlock(field, record), dbf.namesNoBlock(i));
                    break;
                case DbfPlainKind::None: break;
            }
        }
    }
    return compared;
}

void openTable(DbfTable& dbf, const std::string& path) {
    dbf.setTableName(path);
    dbf.open();
}

TEST(DbfPlainFields, ReadWhatTheDatasetReadsOfDbaseTextForms) {
    TempDir dir;
    DbfBuilder builder;
    builder.field("NAME", 'C', 8).field("SMALL", 'N', 4).field("WHOLE", 'N', 9).field("LARGE", 'N', 12);
    builder.field("AMOUNT", 'N', 10, 2).field("RATIO", 'F', 12, 4).field("BORN", 'D', 8).field("FLAG", 'L', 1);
    builder.field("NOTES", 'M', 10);
    builder.record({"Anna", "  12", "   123456", " 12345678901", "   1234.56", "    -0.5000", "20240229", "T",
                    "         1"});
    builder.record({"", "", "", "", "", "", "", "", ""});  // every field blank
    builder.record({"  lead", "-999", "+-1", "*****", "  1,5", "1.5E+02", "2023 229", "f", "0"});
    builder.record({std::string("ab\0cd", 5), "99999", "2147483648", "99999999999999999999", "12 34",
                    "   .", "0000000", "?", " 12"});
    builder.record({std::string("\0\0\0", 3), " 7", "0000012", "-0", "-.5", "5.", "99991231", "t", "x"});
    builder.record({"M\xFCller", "1 2", " -12", "+7", "+", "-", "2024010", "Y", "  -3"});
    builder.write(dir.file("t.dbf"));
    DbfTable dbf;
    openTable(dbf, dir.file("t.dbf"));
    EXPECT_EQ(expectPlainReadsAgreeWithTheDataset(dbf), 6 * 9);
}

TEST(DbfPlainFields, ReadWhatTheDatasetReadsOfFoxProBinaryForms) {
    TempDir dir;
    DbfBuilder builder(0x30);
    builder.field("ID", 'I', 4).field("PRICE", 'Y', 8, 4).field("RATIO", 'B', 8, 3).field("STAMP", 'T', 8);
    builder.field("TITLE", 'C', 6).field("NOTES", 'M', 4);
    builder.record({le32(7), le64(12345678), le64(bytes::bitsFromDouble(-1.25)), le32(2460000) + le32(43200000),
                    "abc", le32(0)});
    builder.record({le32(0xFFFFFFFF), le64(0x8000000000000000ull), le64(bytes::bitsFromDouble(1e300)),
                    std::string(8, '\0'), "", le32(9)});
    builder.record({le32(0), le64(0), le64(0x7FF8000000000000ull), le32(1) + le32(0xFFFFFFFF), "\xE9t\xE9", le32(1)});
    builder.write(dir.file("t.dbf"));
    DbfTable dbf;
    openTable(dbf, dir.file("t.dbf"));
    EXPECT_EQ(expectPlainReadsAgreeWithTheDataset(dbf), 3 * 6);
}

TEST(DbfPlainFields, TablesOfOtherProgramsReadAsTheDatasetReadsThem) {
    int compared = 0;
    for (const char* name : {"cars.DBF", "cp1251.dbf", "customer.DBF", "dBaseVII_double.dbf", "dBaseVII_int.dbf",
                             "dBaseVII_ts.dbf", "dbase_31.dbf", "dbase_8b.dbf", "vfp9_memo_bs1.dbf", "vfp9_types.dbf"}) {
        SCOPED_TRACE(name);
        DbfTable dbf;
        openTable(dbf, testDataPath(std::string("dbase/") + name));
        compared += expectPlainReadsAgreeWithTheDataset(dbf);
    }
    EXPECT_GT(compared, 500);
}

TEST(DbfPlainFields, LeaveToTheDatasetWhatOnlyItReads) {
    TempDir dir;
    DbfBuilder builder(0x30);
    builder.field("VAR", 'V', 6).field("BIN", 'Q', 6).field("GEN", 'G', 4).field("WIDE", 'W', 6);
    builder.field("PAST", 'N', 6);
    builder.recordLength(1 + 6 + 6 + 4 + 6 + 3);  // the number runs 3 bytes past the record
    builder.record({"abc", "xyz", le32(0), "pq", "123"});
    builder.write(dir.file("t.dbf"));
    DbfTable dbf;
    openTable(dbf, dir.file("t.dbf"));
    const std::vector<DbfPlainField> plain = dbfPlainFields(dbf.dbfFile()->fieldDefs(), dbf.version());
    ASSERT_EQ(plain.size(), 5u);
    EXPECT_EQ(plain[0].kind, DbfPlainKind::None);  // varchar: its length may be in its last byte
    EXPECT_EQ(plain[1].kind, DbfPlainKind::None);  // varbinary
    EXPECT_EQ(plain[2].kind, DbfPlainKind::MemoBlock);
    EXPECT_EQ(plain[3].kind, DbfPlainKind::None);  // blob bytes kept in the record
    EXPECT_EQ(plain[4].kind, DbfPlainKind::None);  // past the record: no value
    // dBase 7's binary integers, doubles and timestamps are left to the dataset too.
    int binary = 0;
    for (const char* name : {"dBaseVII_double.dbf", "dBaseVII_int.dbf", "dBaseVII_ts.dbf"}) {
        DbfTable level7;
        openTable(level7, testDataPath(std::string("dbase/") + name));
        const DbfFieldDefs& defs = level7.dbfFile()->fieldDefs();
        const std::vector<DbfPlainField> fields = dbfPlainFields(defs, level7.version());
        for (int f = 0; f < defs.count(); ++f) {
            const char letter = defs[f].nativeFieldType;
            if (letter != 'I' && letter != 'O' && letter != '@' && letter != '+') continue;
            ++binary;
            EXPECT_EQ(fields[static_cast<std::size_t>(f)].kind, DbfPlainKind::None) << name << " " << f;
        }
    }
    EXPECT_GE(binary, 3);
}

}  // namespace
}  // namespace korvane::test
