// Every table of the shared corpus through both console loaders: a table the reader opens
// loads all its records, whatever errors single fields raise.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "batch/console_driver.h"
#include "batch/console_load.h"
#include "dbase/dbf_table.h"
#include "loading/loader_test_support.h"
#include "loading/loading_messages.h"
#include "loading/prepare_fields.h"
#include "paradox/paradox_table.h"
#include "support/captured_log.h"
#include "support/files.h"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

// Live records and field definitions as the reader sees them; false when it cannot open.
bool readDbf(const std::string& path, TFieldDefList& defs, std::size_t& live, std::int32_t& total) {
    try {
        TDbf reader;
        reader.SetTableName(path);
        reader.Open();
        defs = reader.FieldDefs();
        total = static_cast<std::int32_t>(reader.RecordCount());
        for (live = 0; !reader.Eof(); reader.Next()) ++live;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool readParadox(const std::string& path, TFieldDefList& defs, std::size_t& slots, std::int32_t& estimate) {
    try {
        TTabrix reader(path);
        reader.FieldDefs().AssignTo(defs);
        slots = 0;
        estimate = 0;
        for (std::int32_t p = 0; p < reader.PageCount(); ++p) {
            reader.SetPageIndex(p);
            if (p == 0) estimate = reader.RecordCount() * reader.PageCount();
            slots += static_cast<std::size_t>(reader.RecordCount());
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

TEST(CorpusLoad, EveryReadableTableLoadsAllItsRecords) {
    if (!fs::is_directory(sharedCorpusPath())) GTEST_SKIP() << "no shared corpus";
    CapturedLog log;
    std::ostringstream out;
    ConsoleDriver driver(out, false, false);
    int loaded = 0;
    for (const std::string& path : filesBelow(sharedCorpusPath(), ".dbf")) {
        SCOPED_TRACE(path);
        TFieldDefList defs;
        std::size_t live = 0;
        std::int32_t total = 0;
        if (!readDbf(path, defs, live, total)) continue;
        TMemoryTable table;
        try {
            PrepareMemoryTable(table, defs);
        } catch (const EMemoryTableError&) {
            continue;  // a field type without a field class: the table is unsupported
        }
        ConsoleLoad(loadRequest(TableKind::Dbase, path, table, total,
                                {TCodecKind::TWindows1252Codec, TCodecKind::TWindows1252Codec, eaIgnore, eaIgnore,
                                 '?', '?'}),
                    false, driver)
            .run();
        EXPECT_EQ(table.RecordCount(), live);
        ++loaded;
    }
    for (const std::string& path : filesBelow(sharedCorpusPath(), ".db")) {
        SCOPED_TRACE(path);
        TFieldDefList defs;
        std::size_t slots = 0;
        std::int32_t estimate = 0;
        if (!readParadox(path, defs, slots, estimate)) continue;
        TMemoryTable table;
        try {
            PrepareMemoryTable(table, defs);
        } catch (const EMemoryTableError&) {
            continue;
        }
        ConsoleLoad(loadRequest(TableKind::Paradox, path, table, estimate,
                                {TCodecKind::TWindows1250Codec, TCodecKind::TUTF8Codec, eaReplace, eaReplace, '?',
                                 '?'},
                                path.substr(0, path.size() - 3) + ".mb"),
                    true, driver)
            .run();
        EXPECT_LE(table.RecordCount(), slots) << "a record with no field set is not stored";
        if (!defs.empty()) {
            EXPECT_EQ(table.RecordCount(), slots);
        }
        ++loaded;
    }
    EXPECT_GT(loaded, 0);
}

}  // namespace
}  // namespace korvane::test
