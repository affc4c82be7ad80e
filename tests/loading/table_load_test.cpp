#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/exception.h"
#include "loading/loader_test_support.h"
#include "loading/memory_table.h"
#include "loading/table_load.h"
#include "support/captured_log.h"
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

// A Paradox table whose blob file is gone: its records load, the blobs kept in the blob file
// are empty, those kept in their record stay, and the load tells the file and the reason once
// (not once for every such blob).
TEST(TableLoad, AMissingBlobFileIsToldOnceAndTheRecordsLoad) {
    TempDir dir;
    CapturedLog log;
    copyTestData("paradox/HERCULES.DB", dir.file("HERCULES.DB"));
    MemoryTable whole;
    RecordingObserver observer;
    loadTable(prepareLoad(TableKind::Paradox, testDataPath("paradox/HERCULES.DB"), whole), observer);
    MemoryTable table;
    const LoadProblems problems = loadTable(prepareLoad(TableKind::Paradox, dir.file("HERCULES.DB"), table), observer);
    ASSERT_EQ(table.recordCount(), whole.recordCount());
    std::size_t lost = 0;
    for (std::size_t r = 0; r < table.recordCount(); ++r) {
        for (int f = 1; f < table.fieldCount(); ++f) {
            if (!table.fields(f).isBlob()) {
                EXPECT_EQ(shown(table, r, f), shown(whole, r, f)) << r << " " << f;
            } else if (table.isNull(r, f) != whole.isNull(r, f)) {
                ++lost;
            } else if (!table.isNull(r, f)) {
                EXPECT_EQ(table.asText(r, f), whole.asText(r, f)) << r << " " << f;
            }
        }
    }
    EXPECT_GT(lost, 1u) << "more than one blob lived in the blob file";
    ASSERT_TRUE(problems.lostCompanion);
    const std::string blobFile = dir.file("HERCULES.mb");
    EXPECT_EQ(problems.lostCompanion->path, blobFile);
    EXPECT_EQ(log.entries(), std::vector<std::string>{"TTabrix\t() Cannot open file \"" + blobFile + "\". No such file or directory"});
}

TEST(TableLoad, ATableThatDoesNotOpenRaisesTheReadersError) {
    TempDir dir;
    MemoryTable table;
    EXPECT_THROW(prepareLoad(TableKind::Paradox, dir.file("missing.db"), table), Exception);
    EXPECT_THROW(prepareLoad(TableKind::Dbase, dir.file("missing.dbf"), table), Exception);
}

}  // namespace
}  // namespace korvane::test
