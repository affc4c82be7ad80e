#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "common/date_time.h"
#include "common/host_codepage.h"
#include "dbase/dbf_table.h"
#include "dbase/dbf_memo.h"
#include "support/files.h"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

// Reads every value of every live record, memos included; returns the live record count.
std::int64_t readEverything(TDbf& dbf) {
    std::int64_t live = 0;
    for (dbf.First(); !dbf.Eof(); dbf.Next()) {
        ++live;
        for (int f = 0; f < dbf.FieldCount(); ++f) {
            dbf.IsNull(f);
            dbf.AsString(f);
            dbf.AsVariant(f);
            const TFieldType type = dbf.FieldDefs()[static_cast<std::size_t>(f)].dataType;
            if (type == ftMemo || type == ftBlob || type == ftDBaseOle) dbf.CreateBlobStream(f);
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
    TDbf dbf;
    dbf.SetTableName(testDataPath("dbase/") + c.file);
    dbf.Open();
    EXPECT_EQ(dbf.Version(), c.version);
    EXPECT_EQ(dbf.FieldCount(), c.fields);
    EXPECT_EQ(dbf.RecordCount(), c.records);
    EXPECT_EQ(dbf.Indexes().size(), c.indexes);
    EXPECT_EQ(fs::path(dbf.MemoFileName()).filename().string(), c.memoFile);
    ASSERT_FALSE(dbf.Eof());
    EXPECT_EQ(dbf.AsString(c.checkField).rfind(c.firstValuePrefix, 0), 0u) << dbf.AsString(c.checkField);
    EXPECT_EQ(readEverything(dbf), c.live);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CopiedTables,
    ::testing::Values(
        TableCase{"cars.DBF", verDBase3, 6, 4, 4, 0, "cars.DBT", 5, "THIS IS A DESCRIPTION OF PASSAT"},
        TableCase{"customer.DBF", verDBase7, 11, 51, 50, 6, "customer.DBT", 10, "Test data so we can test"},
        TableCase{"dbase_8b.dbf", verDBase3, 6, 10, 10, 0, "dbase_8b.dbt", 5, "First memo"},
        TableCase{"dbase_31.dbf", verFoxPro, 11, 77, 77, 0, "", 1, "Chai"},
        TableCase{"vfp9_memo_bs1.dbf", verFoxPro, 2, 5, 5, 0, "vfp9_memo_bs1.fpt", 1, "Some notes here"},
        TableCase{"dBaseVII_ts.dbf", verDBase7, 1, 15, 9, 0, "", 0, "1900-01-01"},
        TableCase{"dBaseVII_double.dbf", verDBase7, 1, 5, 5, 0, "", 0, "-199.99"},
        TableCase{"dBaseVII_int.dbf", verDBase7, 1, 6, 6, 0, "", 0, "1"}),
    [](const ::testing::TestParamInfo<TableCase>& info) {
        std::string name = info.param.file;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST(CopiedTableValues, Level7NumbersTimestampsAndIndexExpressions) {
    const std::string data = testDataPath("dbase/");
    TDbf ints;
    ints.SetTableName(data + "dBaseVII_int.dbf");
    ints.Open();
    std::vector<std::int32_t> values;
    for (; !ints.Eof(); ints.Next()) values.push_back(ints.AsInteger(0));
    ASSERT_GE(values.size(), 3u);
    EXPECT_EQ(values[1], -1);
    EXPECT_EQ(values[2], 5000000);

    TDbf stamps;
    stamps.SetTableName(data + "dBaseVII_ts.dbf");
    stamps.Open();
    TDateTime last = 0;
    for (; !stamps.Eof(); stamps.Next()) last = stamps.AsDateTime(0);
    EXPECT_DOUBLE_EQ(last, encodeDate(2000, 1, 10));

    TDbf customers;
    customers.SetTableName(data + "customer.DBF");
    customers.Open();
    EXPECT_EQ(customers.FieldDefs()[0].name, "CUSTOMER ID");
    EXPECT_EQ(customers.FieldDefs()[0].dataType, ftAutoInc);
    EXPECT_EQ(customers.Indexes()[0].IndexFile, "CUSTOMER ID");
    EXPECT_EQ(indexOptionsText(customers.Indexes()[0].Options), "Primary, Expression");
    EXPECT_EQ(customers.Indexes()[5].SortField, "left( upper( trim(:last name:) + \",\" + :first name: ) + space(40), 40)");
    EXPECT_EQ(customers.CodePage(), 1252);
}

TEST(CopiedTableValues, CyrillicTableOnARussianHostIsNotConverted) {
    setHostCodePages(1251, 866);
    TDbf dbf;
    dbf.SetTableName(testDataPath("dbase/cp1251.dbf"));
    dbf.Open();
    EXPECT_EQ(dbf.TextConversionMode(), cmNotNeeded);
    // "амбулаторно" in 1251.
    EXPECT_EQ(dbf.AsString(1).substr(0, 4), "\xE0\xEC\xE1\xF3");
    setHostCodePages(0, 0);
}

TEST(SharedCorpus, EveryTableOpensOrFailsWithTheReadersErrorAndReadsCompletely) {
    const std::string root = sharedCorpusPath();
    if (!fs::is_directory(root)) GTEST_SKIP() << "shared corpus absent";
    int opened = 0;
    int refused = 0;
    for (const std::string& path : filesBelow(root, ".dbf")) {
        SCOPED_TRACE(path);
        TDbf dbf;
        dbf.SetTableName(path);
        try {
            dbf.Open();
        } catch (const Exception&) {
            ++refused;
            continue;
        }
        ++opened;
        EXPECT_LE(readEverything(dbf), dbf.RecordCount());
    }
    EXPECT_GT(opened, 150);
    EXPECT_LT(refused, 15);
}

}  // namespace
}  // namespace korvane::test
