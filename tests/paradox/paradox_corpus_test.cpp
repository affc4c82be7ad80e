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

struct WalkResult {
    std::int64_t records = 0;
    std::int64_t blobsFromFile = 0;
    std::map<std::string, int> fieldErrors;  // message -> count
};

// Decodes every field of every record of every page as the loader would copy it.
WalkResult walk(TTabrix& table) {
    WalkResult result;
    TTabrixFieldDefs& defs = table.FieldDefs();
    for (std::int32_t p = 0; p < table.PageCount(); ++p) {
        table.SetPageIndex(p);
        for (std::int32_t r = 0; r < table.RecordCount(); ++r) {
            ++result.records;
            for (std::int32_t f = 0; f < defs.Count(); ++f) {
                try {
                    TTabrixField& field = table.Records(r).Fields(f);
                    const TFieldType type = field.Def().DataType();
                    if (type == ftBytes || isTabrixBlobType(type)) {
                        const std::int32_t size = field.BlobSize();
                        if (size > 0 && field.BlobData() == nullptr) ++result.fieldErrors["no blob data"];
                        if (size > field.Def().Size()) ++result.blobsFromFile;
                    } else {
                        field.AsString();
                    }
                } catch (const Exception& e) {
                    ++result.fieldErrors[e.what()];
                }
            }
        }
    }
    table.SetPageIndex(-1);
    return result;
}

std::string bundled(const std::string& name) { return testDataPath("paradox/" + name); }

class TabrixBundledTables : public ::testing::Test {
protected:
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
        std::string firstValue;  // AsString of field 0 of the first record
    };
    const std::uint16_t recordBlobsOnly =
        (TTabrix::kDefaultOptions & ~static_cast<std::uint16_t>(TTabrixOption::ReadBlobFile)) |
        static_cast<std::uint16_t>(TTabrixOption::RecordBlobsOnly);
    const Case cases[] = {
        {"CUSTOMER.DB", TTabrix::kDefaultOptions, 5, 10, 20, 0, "1"},
        {"HERCULES.DB", TTabrix::kDefaultOptions, 5, 2, 20, 10, "CUSTTF_HEADER"},
        // Its blob file is not part of the data: the heads in the records serve.
        {"MEMBRE.DB", recordBlobsOnly, 5, 92, 6, 0, "25"},
        {"LoadHourI.db", TTabrix::kDefaultOptions, 5, 2, 5, 0, "1997-05-01"},
        {"CHEMFORM.DB", TTabrix::kDefaultOptions, 5, 64, 1, 0, "Esfenvalerate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TTabrix table(bundled(c.file));
        table.SetOptions(c.options);
        EXPECT_EQ(table.TableLevel(), c.level);
        EXPECT_EQ(table.FieldDefs().Count(), c.fields);
        const WalkResult result = walk(table);
        EXPECT_EQ(result.records, c.records);
        EXPECT_EQ(result.blobsFromFile, c.blobsFromFile);
        EXPECT_TRUE(result.fieldErrors.empty()) << result.fieldErrors.begin()->first;
        table.SetPageIndex(0);
        EXPECT_EQ(table.Records(0).Fields(0).AsString(), c.firstValue);
    }
}

TEST_F(TabrixBundledTables, ValuesOfKnownRecords) {
    TTabrix customers(bundled("CUSTOMER.DB"));
    EXPECT_EQ(customers.BlobFileName(), bundled("CUSTOMER.MB"));
    customers.SetPageIndex(0);
    TTabrixRecord& first = customers.Records(0);
    EXPECT_EQ(first.Fields(0).AsInteger(), 1);
    EXPECT_EQ(first.Fields(1).AsString(), "Luke");
    EXPECT_EQ(first.Fields(9).AsDateTime(), encodeDate(1996, 2, 2));
    EXPECT_TRUE(first.Fields(8).IsNull());

    TTabrix loads(bundled("LoadHourI.db"));
    loads.SetPageIndex(0);
    const double oneMillisecond = 1.0 / 86400000.0;
    EXPECT_NEAR(loads.Records(1).Fields(0).AsDateTime(), encodeDate(1997, 5, 1) + encodeTime(1, 0, 0, 0),
                oneMillisecond);
    EXPECT_EQ(loads.Records(0).Fields(1).AsString(), "0.67246330316741");
}

TEST_F(TabrixBundledTables, SmallHeaderOfAnOldTableNeedsManualParameters) {
    const std::string path = bundled("BOLDNESS.DB");
    TTabrix strict(path);
    try {
        strict.DbStream();
        FAIL() << "no error";
    } catch (const ETabrixError& e) {
        EXPECT_STREQ(e.what(),
                     "Bad header size (201 bytes); make sure this is a valid Paradox table (.db) file, or try "
                     "supplying manual parameters.");
    }

    TTabrix manual(path);
    manual.SetHeaderSize(201);
    manual.SetOption(TTabrixOption::IgnoreFileSize, true);
    EXPECT_EQ(manual.TableLevel(), 1);
    const WalkResult result = walk(manual);
    EXPECT_EQ(result.records, 15);
    EXPECT_TRUE(result.fieldErrors.empty());
    manual.SetPageIndex(0);
    EXPECT_EQ(manual.Records(0).Fields(0).AsString(), "Black");
    EXPECT_EQ(manual.Records(0).Fields(1).AsString(), "5");
}

// Field errors that corpus tables raise by their nature, by file name.
const std::map<std::string, std::string> kExpectedFieldErrors = {
    {"bcd.db", "Bad BCD value: '"},            // digits past the precision hold junk nibbles
    {"MEMBRE.DB", "Cannot open file \""},      // its blob file is not in the corpus
};

TEST(TabrixSharedCorpus, EveryTableOpensOrFailsWithTheReadersOwnMessage) {
    const std::string root = sharedCorpusPath();
    if (!std::filesystem::is_directory(root)) GTEST_SKIP() << "shared corpus not present";
    int opened = 0;
    for (const std::string& path : filesBelow(root, ".db")) {
        const std::string name = std::filesystem::path(path).filename().string();
        SCOPED_TRACE(path);
        TTabrix table(path);
        WalkResult result;
        try {
            result = walk(table);
        } catch (const ETabrixError& e) {
            // Whole-table failures are header and file-size checks of tables outside the
            // reader's range (old small headers, partial last pages).
            const std::string message = e.what();
            EXPECT_TRUE(message.rfind("Bad header size", 0) == 0 || message.rfind("Bad .db file size", 0) == 0)
                << message;
            continue;
        }
        ++opened;
        const auto expected = kExpectedFieldErrors.find(name);
        for (const auto& [message, count] : result.fieldErrors) {
            EXPECT_TRUE(expected != kExpectedFieldErrors.end() && message.rfind(expected->second, 0) == 0)
                << count << " x " << message;
        }
    }
    EXPECT_GT(opened, 0);
}

}  // namespace
}  // namespace korvane::test
