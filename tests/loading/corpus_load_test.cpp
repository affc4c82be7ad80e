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
bool readDbf(const std::string& path, FieldDefList& defs, std::size_t& live, std::int32_t& total) {
    try {
        DbfTable reader;
        reader.setTableName(path);
        reader.open();
        defs = reader.fieldDefs();
        total = static_cast<std::int32_t>(reader.recordCount());
        for (live = 0; !reader.eof(); reader.next()) ++live;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool readParadox(const std::string& path, FieldDefList& defs, std::size_t& slots, std::int32_t& estimate) {
    try {
        ParadoxTable reader(path);
        reader.fieldDefs().assignTo(defs);
        slots = 0;
        estimate = 0;
        for (std::int32_t p = 0; p < reader.pageCount(); ++p) {
            reader.setPageIndex(p);
            if (p == 0) estimate = reader.recordCount() * reader.pageCount();
            slots += static_cast<std::size_t>(reader.recordCount());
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
        FieldDefList defs;
        std::size_t live = 0;
        std::int32_t total = 0;
        if (!readDbf(path, defs, live, total)) continue;
        MemoryTable table;
        try {
            prepareMemoryTable(table, defs);
        } catch (const MemoryTableError&) {
            continue;  // a field type without a field class: the table is unsupported
        }
        ConsoleLoad(loadRequest(TableKind::Dbase, path, table, total,
                                {CodecKind::Windows1252, CodecKind::Windows1252, CodecErrorAction::Ignore, CodecErrorAction::Ignore,
                                 '?', '?'}),
                    false, driver)
            .run();
        EXPECT_EQ(table.recordCount(), live);
        ++loaded;
    }
    for (const std::string& path : filesBelow(sharedCorpusPath(), ".db")) {
        SCOPED_TRACE(path);
        FieldDefList defs;
        std::size_t slots = 0;
        std::int32_t estimate = 0;
        if (!readParadox(path, defs, slots, estimate)) continue;
        MemoryTable table;
        try {
            prepareMemoryTable(table, defs);
        } catch (const MemoryTableError&) {
            continue;
        }
        ConsoleLoad(loadRequest(TableKind::Paradox, path, table, estimate,
                                {CodecKind::Windows1250, CodecKind::Utf8, CodecErrorAction::Replace, CodecErrorAction::Replace, '?',
                                 '?'},
                                path.substr(0, path.size() - 3) + ".mb"),
                    true, driver)
            .run();
        EXPECT_LE(table.recordCount(), slots) << "a record with no field set is not stored";
        if (!defs.empty()) {
            EXPECT_EQ(table.recordCount(), slots);
        }
        ++loaded;
    }
    EXPECT_GT(loaded, 0);
}

}  // namespace
}  // namespace korvane::test
