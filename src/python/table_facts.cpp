#include "python/table_facts.h"

#include "dbase/dbf_types.h"

namespace korvane {
namespace {

bool isFixedPoint(const FieldSchema& field, TableKind tableKind) {
    if (tableKind == TableKind::Paradox) return field.storedType == "#";
    if (field.storedType == "Y") return true;
    return field.storedType == "N" && field.decimals > 0;
}

}  // namespace

std::string pythonTableKind(TableKind kind) { return kind == TableKind::Paradox ? "paradox" : "dbase"; }

std::string tableVersionCaption(const TableSchema& schema) {
    if (schema.kind == TableKind::Paradox) {
        switch (schema.version) {
            case 1: return "Paradox 3.0";
            case 2: return "Paradox 3.5";
            case 3: return "Paradox 4.0";
            case 4: return "Paradox 5.0";
            case 5: return "Paradox 7.0";
            default: return {};
        }
    }
    switch (static_cast<TableVersion>(schema.version)) {
        case TableVersion::Clipper: return "Clipper";
        case TableVersion::DBase3: return "dBase III";
        case TableVersion::DBase4: return "dBase IV";
        case TableVersion::DBase5: return "dBase V";
        case TableVersion::FoxPro: return "FoxPro";
        case TableVersion::DBase7: return "dBase VII";
        case TableVersion::None: break;
    }
    return {};
}

PythonKind pythonKindOf(ValueKind kind, const FieldSchema& field, TableKind tableKind) {
    switch (kind) {
        case ValueKind::Integer: return PythonKind::Integer;
        case ValueKind::Real: return isFixedPoint(field, tableKind) ? PythonKind::Decimal : PythonKind::Real;
        case ValueKind::Boolean: return PythonKind::Boolean;
        case ValueKind::Date: return PythonKind::Date;
        case ValueKind::Time: return PythonKind::Time;
        case ValueKind::DateTime: return PythonKind::DateTime;
        case ValueKind::Text:
        case ValueKind::Memo: return PythonKind::Text;
        case ValueKind::Picture:
        case ValueKind::Binary: break;
    }
    return PythonKind::Bytes;
}

int fixedPointDecimals(const FieldSchema& field, TableKind tableKind) {
    // A Paradox BCD field's size is its count of decimals; FoxPro currency keeps four.
    if (tableKind == TableKind::Paradox) return field.size;
    if (field.storedType == "Y") return 4;
    return field.decimals;
}

const char* pythonKindName(PythonKind kind) {
    switch (kind) {
        case PythonKind::Integer: return "integer";
        case PythonKind::Real: return "real";
        case PythonKind::Decimal: return "decimal";
        case PythonKind::Boolean: return "boolean";
        case PythonKind::Date: return "date";
        case PythonKind::Time: return "time";
        case PythonKind::DateTime: return "datetime";
        case PythonKind::Text: return "text";
        case PythonKind::Bytes: break;
    }
    return "bytes";
}

FieldFacts fieldFactsOf(const FieldSchema& field, TableKind tableKind, ValueKind kind) {
    const PythonKind python = pythonKindOf(kind, field, tableKind);
    FieldFacts facts;
    facts.name = field.name;
    facts.storedType = field.storedType;
    facts.fieldType = fieldTypeName(field.type);
    facts.size = field.storedSize;
    facts.decimals = python == PythonKind::Decimal ? fixedPointDecimals(field, tableKind) : field.decimals;
    facts.valueKind = pythonKindName(python);
    return facts;
}

}  // namespace korvane
