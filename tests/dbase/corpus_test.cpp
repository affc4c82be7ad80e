#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "common/date_time.h"
#include "common/host_codepage.h"
#include "dbase/dbf_memo.h"
#include "dbase/dbf_table.h"
#include "support/files.h"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

// Reads every value of every live record, memos included; returns the live record count.
std::int64_t readEverything(DbfTable& dbf) {
    std::int64_t live = 0;
    for (dbf.first(); !dbf.eof(); dbf.next()) {
        ++live;
        for (int f = 0; f < dbf.fieldCount(); ++f) {
            dbf.isNull(f);
            dbf.asString(f);
            dbf.asVariant(f);
            const FieldType type = dbf.fieldDefs()[static_cast<std::size_t>(f)].dataType;
            if (type == FieldType::Memo || type == FieldType::Blob || type == FieldType::DBaseOle) dbf.createBlobStream(f);
        }
    }
    return live;
}

struct TableCase {
    const char* file;
    TableVersion version;
    int fields;
    std::int64_t records;
    std::int64_t live;
    std::size_t indexes;
    const char* memoFile;  // "" without one
    int checkField;
    const char* firstValuePrefix;
};

class CopiedTables : public ::testing::TestWithParam<TableCase> {};

TEST_P(CopiedTables, OpenListAndWalkEveryRecordWithItsMemos) {
    const TableCase c = GetParam();
    DbfTable dbf;
    dbf.setTableName(testDataPath("dbase/") + c.file);
    dbf.open();
    EXPECT_EQ(dbf.version(), c.version);
    EXPECT_EQ(dbf.fieldCount(), c.fields);
    EXPECT_EQ(dbf.recordCount(), c.records);
    EXPECT_EQ(dbf.indexes().size(), c.indexes);
    EXPECT_EQ(fs::path(dbf.memoFileName()).filename().string(), c.memoFile);
    ASSERT_FALSE(dbf.eof());
    EXPECT_EQ(dbf.asString(c.checkField).rfind(c.firstValuePrefix, 0), 0u) << dbf.asString(c.checkField);
    EXPECT_EQ(readEverything(dbf), c.live);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CopiedTables,
    ::testing::Values(
        TableCase{"cars.DBF", TableVersion::DBase3, 6, 4, 4, 0, "cars.DBT", 5, "THIS IS A DESCRIPTION OF PASSAT"},
        TableCase{"customer.DBF", TableVersion::DBase7, 11, 51, 50, 6, "customer.DBT", 10, "Test data so we can test"},
        TableCase{"dbase_8b.dbf", TableVersion::DBase3, 6, 10, 10, 0, "dbase_8b.dbt", 5, "First memo"},
        TableCase{"dbase_31.dbf", TableVersion::FoxPro, 11, 77, 77, 0, "", 1, "Chai"},
        TableCase{"vfp9_memo_bs1.dbf", TableVersion::FoxPro, 2, 5, 5, 0, "vfp9_memo_bs1.fpt", 1, "Some notes here"},
        TableCase{"dBaseVII_ts.dbf", TableVersion::DBase7, 1, 15, 9, 0, "", 0, "1900-01-01"},
        TableCase{"dBaseVII_double.dbf", TableVersion::DBase7, 1, 5, 5, 0, "", 0, "-199.99"},
        TableCase{"dBaseVII_int.dbf", TableVersion::DBase7, 1, 6, 6, 0, "", 0, "1"}),
    [](const ::testing::TestParamInfo<TableCase>& info) {
        std::string name = info.param.file;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST(CopiedTableValues, Level7NumbersTimestampsAndIndexExpressions) {
    const std::string data = testDataPath("dbase/");
    DbfTable ints;
    ints.setTableName(data + "dBaseVII_int.dbf");
    ints.open();
    std::vector<std::int32_t> values;
    for (; !ints.eof(); ints.next()) values.push_back(ints.asInteger(0));
    ASSERT_GE(values.size(), 3u);
    EXPECT_EQ(values[1], -1);
    EXPECT_EQ(values[2], 5000000);

    DbfTable stamps;
    stamps.setTableName(data + "dBaseVII_ts.dbf");
    stamps.open();
    DateTime last = 0;
    for (; !stamps.eof(); stamps.next()) last = stamps.asDateTime(0);
    EXPECT_DOUBLE_EQ(last, encodeDate(2000, 1, 10));

    DbfTable customers;
    customers.setTableName(data + "customer.DBF");
    customers.open();
    EXPECT_EQ(customers.fieldDefs()[0].name, "CUSTOMER ID");
    EXPECT_EQ(customers.fieldDefs()[0].dataType, FieldType::AutoInc);
    EXPECT_EQ(customers.indexes()[0].indexFile, "CUSTOMER ID");
    EXPECT_EQ(indexOptionsText(customers.indexes()[0].options), "Primary, Expression");
    EXPECT_EQ(customers.indexes()[5].sortField, "left( upper( trim(:last name:) + \",\" + :first name: ) + space(40), 40)");
    EXPECT_EQ(customers.codePage(), 1252);
}

TEST(CopiedTableValues, CyrillicTableOnARussianHostIsNotConverted) {
    DbfTable dbf;
    dbf.setTextPages({1251, 866, 1251});
    dbf.setTableName(testDataPath("dbase/cp1251.dbf"));
    dbf.open();
    EXPECT_EQ(dbf.textConversionMode(), ConversionMode::NotNeeded);
    // "амбулаторно" in 1251.
    EXPECT_EQ(dbf.asString(1).substr(0, 4), "\xE0\xEC\xE1\xF3");
}

TEST(SharedCorpus, EveryTableOpensOrFailsWithTheReadersErrorAndReadsCompletely) {
    const std::string root = sharedCorpusPath();
    if (!fs::is_directory(root)) GTEST_SKIP() << "shared corpus absent";
    int opened = 0;
    int refused = 0;
    for (const std::string& path : filesBelow(root, ".dbf")) {
        SCOPED_TRACE(path);
        DbfTable dbf;
        dbf.setTableName(path);
        try {
            dbf.open();
        } catch (const Exception&) {
            ++refused;
            continue;
        }
        ++opened;
        EXPECT_LE(readEverything(dbf), dbf.recordCount());
    }
    EXPECT_GT(opened, 150);
    EXPECT_LT(refused, 15);
}

}  // namespace
}  // namespace korvane::test
