// Every table of the shared corpus through both console loaders: a table the reader opens
// loads all its records, whatever errors single fields raise.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "batch/console_driver.h"
#include "batch/console_load.h"
#include "dbase/dbf_table.h"
#include "loading/loader_test_support.h"
#include "loading/loading_messages.h"
#include "loading/prepare_fields.h"
#include "loading/table_reader.h"
#include "paradox/paradox_table.h"
#include "support/captured_log.h"
#include "support/files.h"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

// Live records and field definitions as the reader sees them; false when it cannot open.
bool readDbf(const std::string& path, FieldDefList& defs, std::size_t& live) {
    try {
        DbfTable reader;
        reader.setTableName(path);
        reader.open();
        defs = reader.fieldDefs();
        for (live = 0; !reader.eof(); reader.next()) ++live;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool readParadox(const std::string& path, FieldDefList& defs, std::size_t& slots) {
    try {
        ParadoxTable reader(path);
        reader.fieldDefs().assignTo(defs);
        slots = 0;
        for (std::int32_t p = 0; p < reader.pageCount(); ++p) {
            reader.setPageIndex(p);
            slots += static_cast<std::size_t>(reader.recordCount());
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Reads the table in batches with the console load's line, as the batch does; the records
// handed over.
std::size_t readAsConsoleDoes(const std::string& path, const TextConversion& conversion, bool quiet,
                              ConsoleDriver& driver) {
    ConsoleLoad load(quiet, driver);
    ReadOptions options = readOptions(conversion);
    options.observer = &load;
    const std::unique_ptr<TableReader> reader = openTable(path, options);
    MemoryTable batch;
    reader->prepareBatch(batch);
    std::size_t read = 0;
    load.run(*reader, batch, [&](MemoryTable& taken) { read += taken.recordCount(); });
    return read;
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
        if (!readDbf(path, defs, live)) continue;
        MemoryTable table;
        try {
            prepareMemoryTable(table, defs);
        } catch (const MemoryTableError&) {
            continue;  // a field type without a field class: the table is unsupported
        }
        const std::size_t read = readAsConsoleDoes(path,
                                                   {CodecKind::Windows1252, CodecKind::Windows1252,
                                                    CodecErrorAction::Ignore, CodecErrorAction::Ignore, '?', '?'},
                                                   false, driver);
        EXPECT_EQ(read, live);
        ++loaded;
    }
    for (const std::string& path : filesBelow(sharedCorpusPath(), ".db")) {
        SCOPED_TRACE(path);
        FieldDefList defs;
        std::size_t slots = 0;
        if (!readParadox(path, defs, slots)) continue;
        MemoryTable table;
        try {
            prepareMemoryTable(table, defs);
        } catch (const MemoryTableError&) {
            continue;
        }
        const std::size_t read = readAsConsoleDoes(path,
                                                   {CodecKind::Windows1250, CodecKind::Utf8, CodecErrorAction::Replace,
                                                    CodecErrorAction::Replace, '?', '?'},
                                                   true, driver);
        EXPECT_LE(read, slots) << "a record with no field set is not stored";
        if (!defs.empty()) {
            EXPECT_EQ(read, slots);
        }
        ++loaded;
    }
    EXPECT_GT(loaded, 0);
}

}  // namespace
}  // namespace korvane::test
