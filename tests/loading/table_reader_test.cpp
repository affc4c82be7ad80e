/*
 * Exercises the path from a file name to a filled memory table: the extension gives the table
 * kind, openTable makes a reader, and readWholeTable fills a MemoryTable and hands the reader
 * back, so that its schema, counts and problems can be checked against what was stored. Paradox
 * samples are mostly copied into a TempDir first, because the files lying beside a table decide
 * what becomes of its blobs. Errors go to the ErrorSink given in the options; in the test that
 * gives none, they are looked for in the captured log.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/exception.h"
#include "loading/loader_test_support.h"
#include "loading/loading_messages.h"
#include "loading/memory_table.h"
#include "loading/table_kind.h"
#include "loading/table_reader.h"
#include "support/captured_log.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

// Used where a read is expected to report errors that the test does not look at.
class DiscardingSink : public ErrorSink {
public:
    void report(const ExceptionSender&, std::string_view) noexcept override {}
};

class RecordingSink : public ErrorSink {
public:
    void report(const ExceptionSender&, std::string_view message) noexcept override {
        // The view is copied into a string of its own, since the text behind it need not outlive
        // the call.
        messages.emplace_back(message);
    }
    std::vector<std::string> messages;
};

TEST(TableReader, KindFollowsTheExtensionInAnyCase) {
    struct Case {
        const char* path;
        std::optional<TableKind> kind;
    };
    // The near misses matter here: "/d.db/cust" has its dot in a directory name, "orders.dbt"
    // starts like a known extension, and "orders.mb" is a blob file and not a table.
    for (const Case& c : {Case{"/d/ORDERS.DB", TableKind::Paradox}, Case{"orders.db", TableKind::Paradox},
                          Case{"/d/cust.DbF", TableKind::Dbase}, Case{"/d.db/cust", std::nullopt},
                          Case{"/d/orders.mb", std::nullopt}, Case{"/d/orders.dbt", std::nullopt}}) {
        EXPECT_EQ(tableKindOf(c.path), c.kind) << c.path;
    }
}

// The window and the batch both start here: the table opened, a batch prepared and open,
// the total estimated.
TEST(TableReader, OpensAParadoxTableAndEstimatesItsRecordsByWholePages) {
    TempDir dir;
    copyTestData("paradox/CUSTOMER.DB", dir.file("Customer.db"));
    copyTestData("paradox/CUSTOMER.MB", dir.file("CUSTOMER.MB"));
    MemoryTable table;
    RecordingObserver observer;
    const auto reader = readWholeTable(dir.file("Customer.db"), table, readOptions(), &observer);
    EXPECT_EQ(reader->schema().kind, TableKind::Paradox);
    EXPECT_EQ(reader->path(), dir.file("Customer.db"));
    EXPECT_TRUE(table.active());
    EXPECT_GT(table.fieldCount(), 1) << "RecId and the table's fields";
    // The extra field is RecId, which stands at index 0 and is not part of the table's schema.
    EXPECT_EQ(static_cast<std::size_t>(table.fieldCount()), reader->schema().fields.size() + 1);
    EXPECT_GT(reader->schema().expectedRecords, 0);
    EXPECT_GT(table.recordCount(), 0u);
    // This bound holds for the sample, not for every table: the estimate is the first page's
    // records times the pages, so 2 records on the first of 2 pages give 4 where 3 are stored, but
    // an empty first page gives 0.
    EXPECT_LE(static_cast<std::int32_t>(table.recordCount()), reader->schema().expectedRecords)
        << "the estimate counts whole pages";
}

// The blob file beside the table is found whatever its letter case: the memos read through
// it are those read through an exactly named one, and not those read without any.
TEST(TableReader, FindsTheBlobFileOfAParadoxTableInAnyCase) {
    TempDir dir;
    copyTestData("paradox/HERCULES.DB", dir.file("Hercules.db"));
    copyTestData("paradox/HERCULES.MB", dir.file("HERCULES.MB"));
    copyTestData("paradox/HERCULES.DB", dir.file("exact.db"));
    copyTestData("paradox/HERCULES.MB", dir.file("exact.mb"));
    copyTestData("paradox/HERCULES.DB", dir.file("alone.db"));
    DiscardingSink errors;
    MemoryTable otherCase, exact, alone;
    readWholeTable(dir.file("Hercules.db"), otherCase);
    readWholeTable(dir.file("exact.db"), exact);
    readWholeTable(dir.file("alone.db"), alone, readOptions({}, &errors));
    ASSERT_GT(otherCase.recordCount(), 0u);
    EXPECT_EQ(shownRecords(otherCase), shownRecords(exact));
    // Without this check the equality above would also hold if neither read had found its blob
    // file.
    EXPECT_NE(shownRecords(otherCase), shownRecords(alone)) << "the memos come from the blob file";
}

// A Paradox table whose blob file is gone: its records are read, the blobs kept in the blob
// file are empty, those kept in their record stay, and the read tells the file and the reason
// once (not once for every such blob).
TEST(TableReader, AMissingBlobFileIsToldOnceAndTheRecordsAreRead) {
    TempDir dir;
    CapturedLog log;
    copyTestData("paradox/HERCULES.DB", dir.file("HERCULES.DB"));
    MemoryTable whole;
    // The reference copy is read in place, with its blob file beside it. It must log nothing,
    // because the log is compared as a whole at the end.
    readWholeTable(testDataPath("paradox/HERCULES.DB"), whole);
    MemoryTable table;
    const auto reader = readWholeTable(dir.file("HERCULES.DB"), table);
    ASSERT_EQ(table.recordCount(), whole.recordCount());
    std::size_t lost = 0;
    for (std::size_t r = 0; r < table.recordCount(); ++r) {
        // Starts at 1 to pass over RecId.
        for (int f = 1; f < table.fieldCount(); ++f) {
            if (!table.fields(f).isBlob()) {
                EXPECT_EQ(shown(table, r, f), shown(whole, r, f)) << r << " " << f;
            } else if (table.isNull(r, f) != whole.isNull(r, f)) {
                // A blob that is null in just one of the two tables counts as lost; one present in
                // both must have the same text.
                ++lost;
            } else if (!table.isNull(r, f)) {
                EXPECT_EQ(table.asText(r, f), whole.asText(r, f)) << r << " " << f;
            }
        }
    }
    // With a single lost blob, the one log entry expected below could not tell "once for each
    // read" from "once for each blob".
    EXPECT_GT(lost, 1u) << "more than one blob lived in the blob file";
    const LoadProblems& problems = reader->problems();
    // Has to be an ASSERT, as the next check dereferences the value.
    ASSERT_TRUE(problems.lostCompanion);
    // With no blob file in any letter case, the path told is the table's own name with a
    // lower-case extension: HERCULES.DB gives HERCULES.mb.
    const std::string blobFile = dir.file("HERCULES.mb");
    EXPECT_EQ(problems.lostCompanion->path, blobFile);
    EXPECT_EQ(log.entries(),
              std::vector<std::string>{"TTabrix\t() Cannot open file \"" + blobFile + "\". No such file or directory"});
}

TEST(TableReader, OpensADbaseTableWithItsRecordCountAsTotal) {
    MemoryTable table;
    RecordingObserver observer;
    const auto reader = readWholeTable(testDataPath("dbase/cars.DBF"), table, readOptions(), &observer);
    EXPECT_EQ(reader->schema().kind, TableKind::Dbase);
    EXPECT_TRUE(table.active());
    EXPECT_EQ(static_cast<std::int32_t>(table.recordCount()), reader->schema().expectedRecords)
        << "no deleted records here";
    EXPECT_EQ(reader->countRecords(), table.recordCount());
}

// Only the values that lie in the missing blob file are lost, each one reported.
TEST(TableReader, AParadoxTableWithoutBlobFileIsReadWhole) {
    TempDir dir;
    copyTestData("paradox/MEMBRE.DB", dir.file("MEMBRE.DB"));
    MemoryTable table;
    RecordingSink errors;
    const auto reader = readWholeTable(dir.file("MEMBRE.DB"), table, readOptions({}, &errors));
    EXPECT_GT(table.recordCount(), 0u);
    EXPECT_EQ(reader->countRecords(), table.recordCount());
    // A message about anything but the blob file, such as a damaged record, fails here.
    for (const std::string& message : errors.messages)
        EXPECT_NE(message.find("MEMBRE.mb"), std::string::npos) << message;
}

TEST(TableReader, ATableThatDoesNotOpenRaisesTheReadersError) {
    TempDir dir;
    EXPECT_THROW(openTable(dir.file("missing.db"), readOptions()), Exception);
    EXPECT_THROW(openTable(dir.file("missing.dbf"), readOptions()), Exception);
    // None of the three files exists; it is the extension that changes the error type expected.
    EXPECT_THROW(openTable(dir.file("missing.txt"), readOptions()), LoadingError);
}

}  // namespace
}  // namespace korvane::test
