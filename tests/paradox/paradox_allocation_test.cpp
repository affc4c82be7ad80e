// Walking a table must not allocate per record or per field once the reader's record and
// field objects exist: only text and blob contents may need memory.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "paradox/paradox_table.h"
#include "paradox/paradox_test_support.h"
#include "support/paradox_table_builder.h"

namespace {
// The count covers the whole test program and may be raised from any thread, so it is atomic and
// only a difference between two readings means anything.
std::atomic<long> allocations{0};
}

// Replaces the global operator new, which the default array form also calls. The size becomes at
// least 1 because malloc may return null for 0 bytes, and null here has to mean out of memory.
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// The memory came from malloc, so both delete forms must hand it back to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace korvane::test {
namespace {

class CountingDestination : public ParadoxFieldDestination {
public:
    bool isBlob() const override { return false; }
    void clear() override { ++calls; }
    void setText(std::string_view) override { ++calls; }
    void setInteger(std::int32_t) override { ++calls; }
    void setFloat(double) override { ++calls; }
    void setBoolean(bool) override { ++calls; }
    void setDateTime(DateTime) override { ++calls; }
    void loadBlob(std::span<const std::uint8_t>) override { ++calls; }
    long calls = 0;
};

TEST(TabrixAllocations, WalkingPagesAllocatesNothingPerRecordOrField) {
    ParadoxTableBuilder b;
    b.field(kAlpha, 8, "Name").field(kLong, 4, "Count").field(kNumber, 8, "Amount");
    b.field(kDate, 4, "Day").field(kLogical, 1, "Flag").field(kShort, 2, "Blank");
    // The empty last value leaves Blank null, so the walk also takes the path without a value.
    const std::vector<Bytes> row = {text("name"), hex("80 00 00 05"),
                                             hex("C0 04 00 00 00 00 00 00"), hex("80 0B 24 08"), hex("81"), {}};
    std::vector<std::vector<Bytes>> full(50, row);
    for (int p = 0; p < 6; ++p) b.page(full);
    OpenTable t(b);
    ParadoxTable& table = t.table();

    CountingDestination dest;
    auto walkPage = [&](std::int32_t page) {
        table.setPageIndex(page);
        for (std::int32_t r = 0; r < table.recordCount(); ++r)
            for (std::int32_t f = 0; f < table.fieldDefs().count(); ++f) table.records(r).fields(f).assignTo(dest);
    };
    walkPage(0);  // makes the record and field objects the later pages reuse
    // Read only after page 0, so the one-time setup is left out of the difference.
    const long before = allocations.load();
    for (std::int32_t p = 1; p < table.pageCount(); ++p) walkPage(p);
    EXPECT_EQ(allocations.load() - before, 0);
    // 6 pages of 50 records with 6 fields make 1800 setter calls. Without this check, a walk that
    // visited nothing would pass too.
    EXPECT_EQ(dest.calls, 6L * 50 * 6);
}

}  // namespace
}  // namespace korvane::test
