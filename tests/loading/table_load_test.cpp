#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/exception.h"
#include "loading/loader_test_support.h"
#include "loading/memory_table.h"
#include "loading/table_load.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

TEST(TableLoad, KindFollowsTheExtensionInAnyCase) {
    struct Case {
        const char* path;
        std::optional<TableKind> kind;
    };
    for (const Case& c : {Case{"/d/ORDERS.DB", TableKind::Paradox}, Case{"orders.db", TableKind::Paradox},
                          Case{"/d/cust.DbF", TableKind::Dbase}, Case{"/d.db/cust", std::nullopt},
                          Case{"/d/orders.mb", std::nullopt}, Case{"/d/orders.dbt", std::nullopt}}) {
        EXPECT_EQ(tableKindOf(c.path), c.kind) << c.path;
    }
}

// The window and the batch both start here: the table opened, the memory table prepared
// and open, the total estimated, the blob file found whatever its letter case.
TEST(TableLoad, PreparesAParadoxTableAndFindsItsBlobFileInAnyCase) {
    TempDir dir;
    copyTestData("paradox/CUSTOMER.DB", dir.file("Customer.db"));
    copyTestData("paradox/CUSTOMER.MB", dir.file("CUSTOMER.MB"));
    MemoryTable table;
    const LoadRequest request = prepareLoad(TableKind::Paradox, dir.file("Customer.db"), table);
    EXPECT_EQ(request.kind, TableKind::Paradox);
    EXPECT_EQ(request.tablePath, dir.file("Customer.db"));
    EXPECT_EQ(request.blobPath, dir.file("CUSTOMER.MB"));
    EXPECT_EQ(request.memTable, &table);
    EXPECT_TRUE(table.active());
    EXPECT_GT(table.fieldCount(), 1) << "RecId and the table's fields";
    EXPECT_GT(request.recordTotal, 0);

    RecordingObserver observer;
    loadTable(request, observer);
    EXPECT_GT(table.recordCount(), 0u);
    EXPECT_LE(static_cast<std::int32_t>(table.recordCount()), request.recordTotal)
        << "the estimate counts whole pages";
}

TEST(TableLoad, PreparesADbaseTableWithItsRecordCountAsTotal) {
    MemoryTable table;
    const LoadRequest request = prepareLoad(TableKind::Dbase, testDataPath("dbase/cars.DBF"), table);
    EXPECT_EQ(request.kind, TableKind::Dbase);
    EXPECT_TRUE(request.blobPath.empty());
    EXPECT_TRUE(table.active());
    RecordingObserver observer;
    loadTable(request, observer);
    EXPECT_EQ(static_cast<std::int32_t>(table.recordCount()), request.recordTotal) << "no deleted records here";
}

TEST(TableLoad, AParadoxTableWithoutBlobFileHasNoBlobPath) {
    TempDir dir;
    copyTestData("paradox/MEMBRE.DB", dir.file("MEMBRE.DB"));
    MemoryTable table;
    EXPECT_TRUE(prepareLoad(TableKind::Paradox, dir.file("MEMBRE.DB"), table).blobPath.empty());
}

TEST(TableLoad, ATableThatDoesNotOpenRaisesTheReadersError) {
    TempDir dir;
    MemoryTable table;
    EXPECT_THROW(prepareLoad(TableKind::Paradox, dir.file("missing.db"), table), Exception);
    EXPECT_THROW(prepareLoad(TableKind::Dbase, dir.file("missing.dbf"), table), Exception);
}

}  // namespace
}  // namespace korvane::test
