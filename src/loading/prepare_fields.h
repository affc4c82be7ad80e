#pragma once

#include "common/field_def.h"

namespace korvane {

class MemoryTable;

// Builds the memory table's field objects from its field definitions: every field but
// "RecId" is removed, then one field per definition is created in order (bytes and variable
// bytes become blob definitions first; string and blob fields keep the definition's size).
// A definition whose type has no field class fails with MemoryTableError and leaves the
// table with the fields made before it. The table must be closed.
void prepareFields(MemoryTable& table);

// The whole preparation before a load: close the table, take a copy of the reader's field
// definitions, prepareFields, open the table.
void prepareMemoryTable(MemoryTable& table, const FieldDefList& readerFieldDefs);

}  // namespace korvane
