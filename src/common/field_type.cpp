#include "common/field_type.h"

namespace korvane {

const char* fieldTypeName(FieldType type) {
    static const char* const names[] = {
        "Unknown",   "String",     "Smallint", "Integer",     "Word",       "Boolean",
        "Float",     "Currency",   "BCD",      "Date",        "Time",       "DateTime",
        "Bytes",     "VarBytes",   "AutoInc",  "Blob",        "Memo",       "Graphic",
        "FmtMemo",   "ParadoxOle", "DBaseOle", "TypedBinary", "Cursor",     "FixedChar",
        "WideString", "Largeint",  "ADT",      "Array",       "Reference",  "DataSet",
        "OraBlob",   "OraClob",    "Variant",  "Interface",   "IDispatch",  "Guid",
        "TimeStamp",
    };
    const int index = static_cast<int>(type);
    if (index < 0 || index >= static_cast<int>(sizeof names / sizeof names[0])) return "Unknown";
    return names[index];
}

}  // namespace korvane
