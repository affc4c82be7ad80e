#include "loading/table_code_page.h"

#include "dbase/dbf_table.h"
#include "loading/table_kind.h"
#include "dbase/dbf_table_file.h"
#include "paradox/paradox_code_page.h"
#include "paradox/paradox_table.h"

namespace korvane {

int statedCodePage(const std::string& tablePath) {
    if (tableKindOfTable(tablePath) == TableKind::Paradox) {
        ParadoxTable reader(tablePath);
        return paradoxHeaderCodePage(reader);
    }
    DbfTable dataset;
    dataset.setTableLevel(4);
    dataset.setTableName(tablePath);
    dataset.open();
    return dataset.dbfFile() ? dataset.dbfFile()->fileCodePage() : 0;
}

TableCodePage findTableCodePage(const std::string& tablePath, CodecKind hostKind, const TextSampleLimits& limits) {
    TableCodePage codePage;
    codePage.stated = statedCodePage(tablePath);
    if (codePage.stated != 0) return codePage;
    const TableTextSample sample = sampleTableText(tablePath, limits);
    codePage.guess = detectCodePage(sample.text, hostKind);
    codePage.detected = true;
    return codePage;
}

}  // namespace korvane
