#include <gtest/gtest.h>

#include "common/host_codepage.h"
#include "dbase/dbf_table.h"
#include "dbase/dbfread_reference.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

// Every printable byte of a PC code page, read on a Windows-1252 host, gives what dbfread
// gives wherever dbfread's character exists in 1252 (where it does not, '?' or the
// library's nearest form may stand).
TEST(PcCodePages, EveryByteAgreesWithDbfread) {
    setHostCodePages(1252, 850);
    std::string stored;
    for (int b = 0x21; b <= 0xFF; ++b) stored += static_cast<char>(b);
    // One language driver per PC code page that dbfread knows.
    const std::uint8_t drivers[] = {0x01, 0x02, 0x64, 0x6A, 0x6B, 0x24, 0x67, 0x85, 0x1C, 0x66, 0x26};
    for (const std::uint8_t driver : drivers) {
        TempDir dir;
        DbfBuilder(0x03).languageId(driver).field("TEXT", 'C', static_cast<int>(stored.size())).record({stored}).write(dir.file("t.dbf"));
        bool available = false;
        const auto expected = dbfreadValues(dir.file("t.dbf"), available);
        if (!available) {
            setHostCodePages(0, 0);
            GTEST_SKIP() << "dbfread (python3-dbfread) is not installed";
        }
        DbfTable dbf;
        dbf.setTextPages({1252, 850, 1252});
        dbf.setTableName(dir.file("t.dbf"));
        dbf.open();
        const std::string ours = hexOf(dbf.asString(0));
        const std::string theirs = expected.at("1 TEXT");
        ASSERT_EQ(ours.size(), theirs.size()) << int(driver);
        for (std::size_t i = 0; i < theirs.size(); i += 2) {
            if (theirs.substr(i, 2) == "3f") continue;
            EXPECT_EQ(ours.substr(i, 2), theirs.substr(i, 2)) << "driver " << int(driver) << " byte " << std::hex << 0x21 + i / 2;
        }
    }
    setHostCodePages(0, 0);
}

}  // namespace
}  // namespace korvane::test
