/*
 * Picks a reader by the kind the path suggests and copies facts from the opened table into a
 * TableFacts. The readers fill the caller's object field by field, and the kind is set before
 * either runs, so an exception on the way costs only the fields not yet reached.
 */
#include "batch/table_facts.h"

#include "batch/batch_messages.h"
#include "common/file_names.h"
#include "common/host_codepage.h"
#include "dbase/dbf_table.h"
#include "dbase/dbf_table_file.h"
#include "loading/paradox_opening.h"
#include "loading/table_kind.h"
#include "paradox/paradox_code_page.h"
#include "paradox/paradox_table.h"

namespace korvane {
namespace {

void readDbaseFacts(const std::string& tablePath, TableFacts& facts) {
    DbfTable table;
    const HostCodePages host = hostCodePages();
    // The code pages and the name are handed over first, since open() has to find its file by that
    // name.
    table.setTextPages({host.ansi, host.oem, host.localeAnsi});
    table.setTableName(tablePath);
    table.open();
    facts.version = tableVersionName(table.version());
    facts.codePage = table.dbfFile() ? table.dbfFile()->fileCodePage() : 0;
    // A negative count becomes 0 first; cast directly, -1 would turn into 18446744073709551615.
    facts.storedRecords = static_cast<std::uint64_t>(std::max<std::int64_t>(table.recordCount(), 0));
}

void readParadoxFacts(const std::string& tablePath, TableFacts& facts) {
    const ParadoxOpening opening = decideParadoxOpening(tablePath);
    ParadoxTable table(tablePath);
    opening.applyTo(table);
    facts.version = batch_messages::paradoxLevelName(table.tableLevel());
    // storedRecords stays without a value here, which tells "not counted" from a dBase table with
    // 0 records.
    facts.codePage = paradoxHeaderCodePage(table);
}

}  // namespace

TableFacts tableFacts(const std::string& tablePath) {
    TableFacts facts;
    const std::optional<TableKind> kind = tableKindOf(tablePath);
    if (!kind) return facts;
    facts.kind = *kind == TableKind::Paradox ? batch_messages::kParadoxKind : batch_messages::kDbaseKind;
    try {
        if (*kind == TableKind::Paradox)
            readParadoxFacts(tablePath, facts);
        else
            readDbaseFacts(tablePath, facts);
    } catch (...) {
        // The table's own conversion reports why it cannot be read.
    }
    return facts;
}

}  // namespace korvane
