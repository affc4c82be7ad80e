// Tables written by other programs: the bundled copies in the test data must open and
// decode completely; the shared corpus, when present, must never fail outside the
// reader's own checks.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "common/date_time.h"
#include "common/system_formats.h"
#include "paradox/paradox_table.h"
#include "support/files.h"

namespace korvane::test {
namespace {

// The counts of one walk. Field errors are gathered by message and not thrown, so one bad field
// doesn't hide the others.
struct WalkResult {
    std::int64_t records = 0;
    std::int64_t blobsFromFile = 0;
    std::map<std::string, int> fieldErrors;  // message -> count
};

// Decodes every field of every record of every page as the loader would copy it.
WalkResult walk(ParadoxTable& table) {
    WalkResult result;
    ParadoxFieldDefs& defs = table.fieldDefs();
    for (std::int32_t p = 0; p < table.pageCount(); ++p) {
        // Selecting a page stays outside the try block, so failures of the table as a whole reach
        // the caller. The corpus test depends on this to tell them from field errors.
        table.setPageIndex(p);
        for (std::int32_t r = 0; r < table.recordCount(); ++r) {
            ++result.records;
            for (std::int32_t f = 0; f < defs.count(); ++f) {
                // The try block encloses a single field, so the walk goes on with the next one
                // after an error.
                try {
                    ParadoxField& field = table.records(r).fields(f);
                    const FieldType type = field.def().dataType();
                    // These types are read through blobData(), which is what fetches the contents;
                    // the others are decoded by asString().
                    if (type == FieldType::Bytes || isParadoxBlobType(type)) {
                        const std::int32_t size = field.blobSize();
                        // A positive size without data is a contradiction that raises no
                        // exception, so it is entered as an error by hand.
                        if (size > 0 && field.blobData() == nullptr) ++result.fieldErrors["no blob data"];
                        // For blobs, size() is the length of the head in the record. More contents
                        // than that can only have come from the blob file.
                        if (size > field.def().size()) ++result.blobsFromFile;
                    } else {
                        field.asString();
                    }
                } catch (const Exception& e) {
                    ++result.fieldErrors[e.what()];
                }
            }
        }
    }
    // No page is selected after the walk, so callers must set one before they read records again.
    table.setPageIndex(-1);
    return result;
}

std::string bundled(const std::string& name) { return testDataPath("paradox/" + name); }

class TabrixBundledTables : public ::testing::Test {
protected:
    // asString() writes dates and numbers by the global formats. Default formats make expected
    // texts such as "1997-05-01" hold on any machine; the old ones are put back in TearDown so
    // other tests aren't affected.
    void SetUp() override {
        saved_ = SystemFormats::current();
        SystemFormats::setCurrent(SystemFormats{});
    }
    void TearDown() override { SystemFormats::setCurrent(saved_); }

private:
    SystemFormats saved_;
};

TEST_F(TabrixBundledTables, EachOpensAndEveryRecordDecodes) {
    struct Case {
        const char* file;
        std::uint16_t options;
        std::uint8_t level;
        std::int32_t fields;
        std::int64_t records;
        std::int64_t blobsFromFile;
        std::string firstValue;  // asString of field 0 of the first record
    };
    // Takes blob contents from the records and leaves the blob file alone.
    const std::uint16_t recordBlobsOnly =
        (ParadoxTable::kDefaultOptions & ~static_cast<std::uint16_t>(ParadoxTableOption::ReadBlobFile)) |
        static_cast<std::uint16_t>(ParadoxTableOption::RecordBlobsOnly);
    const Case cases[] = {
        {"CUSTOMER.DB", ParadoxTable::kDefaultOptions, 5, 10, 20, 0, "1"},
        {"HERCULES.DB", ParadoxTable::kDefaultOptions, 5, 2, 20, 10, "CUSTTF_HEADER"},
        // Its blob file is not part of the data: the heads in the records serve.
        {"MEMBRE.DB", recordBlobsOnly, 5, 92, 6, 0, "25"},
        {"LoadHourI.db", ParadoxTable::kDefaultOptions, 5, 2, 5, 0, "1997-05-01"},
        {"CHEMFORM.DB", ParadoxTable::kDefaultOptions, 5, 64, 1, 0, "Esfenvalerate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ParadoxTable table(bundled(c.file));
        // The constructor doesn't open the file yet, so the options are in place before anything
        // is read.
        table.setOptions(c.options);
        EXPECT_EQ(table.tableLevel(), c.level);
        EXPECT_EQ(table.fieldDefs().count(), c.fields);
        const WalkResult result = walk(table);
        EXPECT_EQ(result.records, c.records);
        EXPECT_EQ(result.blobsFromFile, c.blobsFromFile);
        // The streamed part is evaluated only when the check fails, so begin() is never used on an
        // empty map.
        EXPECT_TRUE(result.fieldErrors.empty()) << result.fieldErrors.begin()->first;
        table.setPageIndex(0);
        EXPECT_EQ(table.records(0).fields(0).asString(), c.firstValue);
    }
}

TEST_F(TabrixBundledTables, ValuesOfKnownRecords) {
    ParadoxTable customers(bundled("CUSTOMER.DB"));
    // The name is found with the upper-case extension that the file on disk has.
    EXPECT_EQ(customers.blobFileName(), bundled("CUSTOMER.MB"));
    customers.setPageIndex(0);
    ParadoxRecord& first = customers.records(0);
    EXPECT_EQ(first.fields(0).asInteger(), 1);
    EXPECT_EQ(first.fields(1).asString(), "Luke");
    EXPECT_EQ(first.fields(9).asDateTime(), encodeDate(1996, 2, 2));
    EXPECT_TRUE(first.fields(8).isNull());

    ParadoxTable loads(bundled("LoadHourI.db"));
    loads.setPageIndex(0);
    // A DateTime counts days, and a day has 86400000 milliseconds. Stored times are fractions, so
    // exact equality would be too strict.
    const double oneMillisecond = 1.0 / 86400000.0;
    EXPECT_NEAR(loads.records(1).fields(0).asDateTime(), encodeDate(1997, 5, 1) + encodeTime(1, 0, 0, 0),
                oneMillisecond);
    EXPECT_EQ(loads.records(0).fields(1).asString(), "0.67246330316741");
}

TEST_F(TabrixBundledTables, SmallHeaderOfAnOldTableNeedsManualParameters) {
    const std::string path = bundled("BOLDNESS.DB");
    ParadoxTable strict(path);
    try {
        // With the default settings the 201-byte header is refused at the first access.
        strict.dbStream();
        FAIL() << "no error";
    } catch (const ParadoxError& e) {
        EXPECT_STREQ(e.what(),
                     "Bad header size (201 bytes); make sure this is a valid Paradox table (.db) file, or try "
                     "supplying manual parameters.");
    }

    ParadoxTable manual(path);
    // A header size set by hand isn't checked, so the same 201 is accepted here. It must be set
    // before the first access.
    manual.setHeaderSize(201);
    manual.setOption(ParadoxTableOption::IgnoreFileSize, true);
    EXPECT_EQ(manual.tableLevel(), 1);
    const WalkResult result = walk(manual);
    EXPECT_EQ(result.records, 15);
    EXPECT_TRUE(result.fieldErrors.empty());
    manual.setPageIndex(0);
    EXPECT_EQ(manual.records(0).fields(0).asString(), "Black");
    EXPECT_EQ(manual.records(0).fields(1).asString(), "5");
}

// Field errors that corpus tables raise by their nature, by file name.
const std::map<std::string, std::string> kExpectedFieldErrors = {
    {"bcd.db", "Bad BCD value: '"},            // digits past the precision hold junk nibbles
    {"MEMBRE.DB", "Cannot open file \""},      // its blob file is not in the corpus
};

TEST(TabrixSharedCorpus, EveryTableOpensOrFailsWithTheReadersOwnMessage) {
    const std::string root = sharedCorpusPath();
    // Machines without the corpus skip the test and don't fail it.
    if (!std::filesystem::is_directory(root)) GTEST_SKIP() << "shared corpus not present";
    int opened = 0;
    for (const std::string& path : filesBelow(root, ".db")) {
        const std::string name = std::filesystem::path(path).filename().string();
        SCOPED_TRACE(path);
        ParadoxTable table(path);
        // Declared before the try block because the field errors are examined after it.
        WalkResult result;
        try {
            result = walk(table);
        } catch (const ParadoxError& e) {
            // Whole-table failures are header and file-size checks of tables outside the
            // reader's range (old small headers, partial last pages).
            const std::string message = e.what();
            // rfind with position 0 tests for a prefix. An exception other than ParadoxError isn't
            // caught and fails the test.
            EXPECT_TRUE(message.rfind("Bad header size", 0) == 0 || message.rfind("Bad .db file size", 0) == 0)
                << message;
            continue;
        }
        ++opened;
        const auto expected = kExpectedFieldErrors.find(name);
        for (const auto& [message, count] : result.fieldErrors) {
            // A file without an entry in the map may have no field errors. A file with an entry
            // may have errors that begin with the listed text, but need not have one.
            EXPECT_TRUE(expected != kExpectedFieldErrors.end() && message.rfind(expected->second, 0) == 0)
                << count << " x " << message;
        }
    }
    // Guards against a corpus folder that has no tables or none that opens, where the loop would
    // check nothing.
    EXPECT_GT(opened, 0);
}

}  // namespace
}  // namespace korvane::test
