// Looking through many records on several threads keeps what one pass in order keeps.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "loading/memory_table.h"
#include "viewer/row_layout.h"
#include "viewer/text_filter.h"

namespace korvane::test {
namespace {

using namespace viewer;

// CODE "c<n>" and NOTE "n<n * 7>", 300,000 records: enough for every thread a run of its own.
constexpr std::uint32_t kRecords = 300000;

// Filled once and shared, as 300,000 records are costly to build. It is handed out as const, so no
// test can change what the others look through.
const MemoryTable& manyRecords() {
    static MemoryTable table;
    if (table.active()) return table;
    table.addField("CODE", FieldType::String, 10);
    table.addField("NOTE", FieldType::String, 10);
    table.open();
    for (std::uint32_t record = 0; record < kRecords; ++record) {
        table.append();
        table.setText(1, "c" + std::to_string(record));
        // Stored with a capital N while expected() builds a small one: matches on NOTE by letter
        // therefore show that case is ignored in the table's text as well as in the filter's.
        table.setText(2, "N" + std::to_string(record * 7));
        table.post();
    }
    return table;
}

// The plain single pass that the filter is measured against. It rebuilds both texts from the
// record number instead of reading the table, and text must already be in lower case. "123" keeps
// record 123 by its CODE and record 1760 by its NOTE, 12320.
std::vector<std::uint32_t> expected(const std::vector<std::uint32_t>& records, const std::string& text) {
    std::vector<std::uint32_t> kept;
    for (const std::uint32_t record : records) {
        const std::string code = "c" + std::to_string(record);
        const std::string note = "n" + std::to_string(record * 7);
        if (code.find(text) != std::string::npos || note.find(text) != std::string::npos) kept.push_back(record);
    }
    return kept;
}

TEST(TextFilterTest, KeepsTheRecordsOfAnyColumnInTheirOrder) {
    std::vector<std::uint32_t> every(kRecords);
    for (std::uint32_t record = 0; record < kRecords; ++record) every[record] = record;
    std::vector<std::uint32_t> someReversed;
    // The test comes before the decrement, so the body sees 299,999 down to 0 and the unsigned
    // counter does not wrap inside it. Leaving out multiples of 3 gives 200,000 records in falling
    // order, which shows that the filter keeps the order given and adds no record of its own.
    for (std::uint32_t record = kRecords; record-- > 0;) {
        if (record % 3 != 0) someReversed.push_back(record);
    }
    struct Case {
        const char* text;
        const char* lowerText;
        const std::vector<std::uint32_t>* records;
    };
    // Each text is paired with its lower-case form for expected(). "zz" occurs in no record and
    // must leave an empty list, which still counts as success.
    const Case cases[] = {
        {"123", "123", &every},  {"C9", "c9", &every},    {"N7", "n7", &someReversed},
        {"zz", "zz", &every},    {"c1", "c1", &someReversed},
    };
    for (const Case& c : cases) {
        // A copy, because the filter shortens the list in place and the untouched original is
        // still needed for expected().
        std::vector<std::uint32_t> records = *c.records;
        BuildProgress progress;
        ASSERT_TRUE(keepRecordsHolding(manyRecords(), {1, 2}, QString::fromLatin1(c.text), records, progress));
        EXPECT_EQ(records, expected(*c.records, c.lowerText)) << c.text;
    }
}

TEST(TextFilterTest, CancelledGivesUp) {
    std::vector<std::uint32_t> records(kRecords);
    for (std::uint32_t record = 0; record < kRecords; ++record) records[record] = record;
    BuildProgress progress;
    // Cancelled before the start, so that the refusal does not depend on timing; what is left in
    // records is not looked at.
    progress.cancelled = true;
    EXPECT_FALSE(keepRecordsHolding(manyRecords(), {1, 2}, QStringLiteral("1"), records, progress));
}

}  // namespace
}  // namespace korvane::test
