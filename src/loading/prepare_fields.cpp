#include "loading/prepare_fields.h"

#include "loading/memory_table.h"

namespace korvane {

void prepareFields(MemoryTable& table) {
    table.removeTableFields();
    for (FieldDef& def : table.fieldDefs()) {
        if (def.dataType == FieldType::Bytes || def.dataType == FieldType::VarBytes) def.dataType = FieldType::Blob;
        table.addField(def.name, def.dataType, def.size).bookkeeping = def.bookkeeping;
    }
}

void prepareMemoryTable(MemoryTable& table, const FieldDefList& readerFieldDefs) {
    table.close();
    table.fieldDefs() = readerFieldDefs;
    prepareFields(table);
    table.open();
}

}  // namespace korvane
