#include <gtest/gtest.h>

#include <string>

#include "export/excel/shared_string_table.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

// A short string seen again is shared: its first index, no second copy. One of the same
// length that differs, or one longer than a shared string may be, is stored again.
TEST(SharedStringTable, ShortStringsSeenAgainShareTheirIndex) {
    TempDir dir;
    SharedStringTable strings(dir.path());
    const std::u16string longText(65, u'x');
    const struct {
        std::u16string text;
        std::uint32_t index;
    } adds[] = {{u"alpha", 0}, {u"beta", 1}, {u"alpha", 0}, {u"alphb", 2}, {u"beta", 1},
                {longText, 3}, {longText, 4},  {u"", 5},     {u"", 5}};
    for (const auto& add : adds) EXPECT_EQ(strings.add(add.text), add.index);
    EXPECT_EQ(strings.referenceCount(), 9u);
    EXPECT_EQ(strings.stringCount(), 6u);
}

}  // namespace
}  // namespace korvane::test
