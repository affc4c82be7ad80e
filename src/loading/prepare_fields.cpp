#include "loading/prepare_fields.h"

#include "loading/memory_table.h"

namespace korvane {

void PrepareFields(TMemoryTable& table) {
    table.removeTableFields();
    for (TFieldDef& def : table.FieldDefs()) {
        if (def.dataType == ftBytes || def.dataType == ftVarBytes) def.dataType = ftBlob;
        table.addField(def.name, def.dataType, def.size);
    }
}

void PrepareMemoryTable(TMemoryTable& table, const TFieldDefList& readerFieldDefs) {
    table.Close();
    table.FieldDefs() = readerFieldDefs;
    PrepareFields(table);
    table.Open();
}

}  // namespace korvane
