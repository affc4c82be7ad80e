// Sorting the grid's records by their values: each kind by its own order, text by a
// locale's collation, blanks last, ties in the records' order.
#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <unicode/ucol.h>

#include "loading/memory_table.h"
#include "viewer/row_layout.h"
#include "viewer/row_sort.h"

namespace korvane::test {
namespace {

using viewer::BuildProgress;
using viewer::SortKey;

// NAME, QTY (integer), PRICE (float), BORN (date), SEEN (logical) of seven records; record 3
// holds nothing but its NAME of spaces, record 6 no NAME.
MemoryTable& mixedTable() {
    // Built on the first call and shared by the tests after it; active() tells that the rows are
    // already there. Tests must not change it, as their expected orders are record numbers of this
    // very table.
    static MemoryTable table;
    if (table.active()) return table;
    table.addField("NAME", FieldType::String, 30);
    table.addField("QTY", FieldType::Integer, 0);
    table.addField("PRICE", FieldType::Float, 0);
    table.addField("BORN", FieldType::Date, 0);
    table.addField("SEEN", FieldType::Boolean, 0);
    table.open();
    struct Row {
        const char* name;
        int qty;
        double price;
        double born;
        bool seen;
    };
    const Row rows[] = {
        {"Zo\xC3\xAB", 10, 2.5, 43000, true},   {"adler", 9, -1.25, 36000, false},
        {"\xC3\x85" "berg", 100, 10, 43000, true}, {"   ", 0, 0, 0, false},
        {"Becker", 9, 0.5, 37000, true},         {"Adler", -3, 1e9, 29000, false},
        {nullptr, 7, 3, 30000, true},
    };
    for (const Row& row : rows) {
        table.append();
        if (row.name != nullptr) table.setText(1, row.name);
        // A qty of 0 marks the record whose other fields stay unset, which makes them blank rather
        // than zero or false. A new row that needs a real 0 in QTY would need another mark.
        if (row.qty != 0) {
            table.setInteger(2, row.qty);
            table.setFloat(3, row.price);
            table.setDateTime(4, row.born);
            table.setBoolean(5, row.seen);
        }
        table.post();
    }
    return table;
}

// Works on its own copy of the record numbers, which sortRecords reorders in place, so a caller
// can pass a temporary list and compare the result.
std::vector<std::uint32_t> sorted(const MemoryTable& table, const std::vector<SortKey>& keys, const std::string& locale,
                                  std::vector<std::uint32_t> records) {
    BuildProgress progress;
    EXPECT_TRUE(viewer::sortRecords(table, records, keys, locale, progress));
    return records;
}

std::vector<std::uint32_t> allRecords(std::size_t count) {
    std::vector<std::uint32_t> records(count);
    std::iota(records.begin(), records.end(), 0u);
    return records;
}

// Each case sorts all seven records afresh. A SortKey is a column, counted from 1, and whether it
// descends; the orders are record numbers counted from 0.
TEST(RowSortTest, EachKindSortsByItsValuesWithBlanksLast) {
    struct Case {
        const char* name;
        std::vector<SortKey> keys;
        std::string locale;
        std::vector<std::uint32_t> order;
    };
    // QTY reads 10, 9, 100, blank, 9, -3, 7 for records 0 to 6, so ascending gives 5, 6, 1, 4, 0,
    // 2 and then the blank 3. Records 1 and 4 tie at 9 and keep that order when descending too.
    // Records 0 and 2 share a BORN of 43000: NAME descending puts 0 first, as record order would,
    // and only the ascending case, with 2 first, shows that the second key acts.
    const std::vector<Case> cases = {
        // The root collation: accents and case second to the letters, lower case first.
        {"text ascending", {{1, false}}, "", {2, 1, 5, 4, 0, 6, 3}},
        // Blanks alike stay together: no value before text of spaces.
        {"text descending, blanks still last", {{1, true}}, "", {0, 4, 5, 1, 2, 6, 3}},
        // Swedish puts Å after Z.
        {"text by a locale's collation", {{1, false}}, "sv_SE", {1, 5, 4, 0, 2, 6, 3}},
        {"integers as numbers", {{2, false}}, "", {5, 6, 1, 4, 0, 2, 3}},
        {"integers descending, ties in record order", {{2, true}}, "", {2, 0, 1, 4, 6, 5, 3}},
        {"floats as numbers", {{3, false}}, "", {1, 4, 0, 6, 2, 5, 3}},
        {"dates in time", {{4, false}}, "", {5, 6, 1, 4, 0, 2, 3}},
        {"logicals false first", {{5, false}}, "", {1, 5, 0, 2, 4, 6, 3}},
        {"a further key orders the ties", {{4, false}, {1, true}}, "", {5, 6, 1, 4, 0, 2, 3}},
        {"a further key ascending", {{4, false}, {1, false}}, "", {5, 6, 1, 4, 2, 0, 3}},
        {"a further key under blanks", {{5, true}, {2, false}}, "", {6, 4, 0, 2, 5, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sorted(mixedTable(), c.keys, c.locale, allRecords(7)), c.order);
    }
}

TEST(RowSortTest, SortsOnlyTheRecordsGiven) {
    // Among the four records QTY is 10, 100, blank and -3, which gives 5, 0, 2, 3. The result
    // holds the table's record numbers, not positions in the list given.
    EXPECT_EQ(sorted(mixedTable(), {{2, false}}, "", {0, 2, 3, 5}), (std::vector<std::uint32_t>{5, 0, 2, 3}));
}

TEST(RowSortTest, CancelledSortSaysSo) {
    BuildProgress progress;
    // Set before the call, so the result does not hang on how far a sort gets before it notices.
    // Only the return value is checked, not the order the records are left in.
    progress.cancelled = true;
    std::vector<std::uint32_t> records = allRecords(7);
    EXPECT_FALSE(viewer::sortRecords(mixedTable(), records, {{1, false}}, "", progress));
}

// Texts that agree in their first letters, many times each, across more records than one
// thread sorts: the order is the collation's, records of one text in their own order.
TEST(RowSortTest, LongTiesOfManyRecordsFollowTheCollation) {
    // Most of these differ late, by case or by an accent alone, so comparing their first letters
    // does not settle the order. Ten texts over 300,000 records leave about 30,000 records to
    // each.
    const std::vector<std::string> texts = {
        "Schmidt-Rottluff GmbH", "Schmidt-Rottluff Ltd.", "Schmidt-Rottluff", "schmidt-rottluff gmbh",
        "Schmidt-R\xC3\xB6ttluff", "Schmidt-Rottluff (North)", "Anna", "\xC3\x85sa", "Zed", "Schmidt"};
    MemoryTable table;
    table.addField("NAME", FieldType::String, 40);
    table.addField("N", FieldType::Integer, 0);
    table.open();
    constexpr int kRecords = 300000;
    // A fixed seed gives the same records on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int record = 0; record < kRecords; ++record) {
        table.append();
        table.setText(1, texts[random() % texts.size()]);
        // Fifty numbers with ten texts make 500 pairs, about 600 records each. Ties therefore
        // remain even under the further key, and the records' own order is tested in both rounds.
        table.setInteger(2, static_cast<int>(random() % 50));
        table.post();
    }
    UErrorCode status = U_ZERO_ERROR;
    // The expected order comes from ICU directly, with the same locale that sortRecords is given,
    // so the two results are reached by separate ways.
    UCollator* collator = ucol_open("de_DE", &status);
    ASSERT_TRUE(U_SUCCESS(status));
    // Lengths are passed along, so the texts need no terminating zero. The status starts afresh on
    // each call, because ICU functions return at once when handed one that already holds a
    // failure.
    const auto collate = [&](std::uint32_t a, std::uint32_t b) {
        const std::string_view x = table.asText(a, 1);
        const std::string_view y = table.asText(b, 1);
        UErrorCode error = U_ZERO_ERROR;
        return ucol_strcollUTF8(collator, x.data(), static_cast<int32_t>(x.size()), y.data(),
                                static_cast<int32_t>(y.size()), &error);
    };
    for (const bool further : {false, true}) {
        SCOPED_TRACE(further ? "with a further key" : "one key");
        std::vector<std::uint32_t> expected = allRecords(kRecords);
        // A stable sort from record order is what keeps equal records in their own order, as
        // sortRecords must.
        std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
            const int order = collate(a, b);
            // "Greater comes first" makes the text descend. Equal texts must answer false when
            // there is no further key: a comparator that said true both ways would break the
            // strict ordering std::stable_sort requires.
            if (order != UCOL_EQUAL || !further) return order == UCOL_GREATER;
            return table.asInteger(a, 2) < table.asInteger(b, 2);
        });
        // These keys must mirror the comparator above: NAME descending, then N ascending.
        std::vector<SortKey> keys = {{1, true}};
        if (further) keys.push_back({2, false});
        EXPECT_EQ(sorted(table, keys, "de_DE", allRecords(kRecords)), expected);
    }
    ucol_close(collator);
}

// Grouping comes before sorting, though QTY is the first key. SEEN true holds records 2, 0, 4, 6
// (QTY 100, 10, 9, 7), false holds 1, 5 (9, -3), and the blank group holds 3. The key on SEEN only
// sets the direction of the groups.
TEST(RowLayoutTest, SortedGroupsFollowTheirKeyAndSortTheirRecords) {
    viewer::RowRequest request;
    request.groupColumns = {5};                 // SEEN
    request.sortKeys = {{2, true}, {5, true}};  // QTY descending; SEEN's groups true first, blank last
    BuildProgress progress;
    const auto layout = viewer::RowLayout::build(mixedTable(), request, progress);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->records(), (std::vector<std::uint32_t>{2, 0, 4, 6, 1, 5, 3}));
    ASSERT_EQ(layout->topGroups(), 3u);
    // end is one past the group's last record, so the difference is its size: the four records
    // whose SEEN is true.
    EXPECT_EQ(layout->groups()[0].end - layout->groups()[0].begin, 4u);
}

}  // namespace
}  // namespace korvane::test
