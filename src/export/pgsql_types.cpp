/*
 * Chooses the PostgreSQL type of an export column and spells it for the CREATE TABLE. The value
 * kind decides, the field's type tells integers apart, and only a real column looks at the field
 * definition. PgsqlRows may widen numeric types between the choice and the spelling.
 */
#include "export/pgsql_types.h"

#include <algorithm>

namespace korvane {
namespace {

PgsqlType integerType(FieldType dataType) {
    switch (dataType) {
        case FieldType::Smallint: return PgsqlType::Smallint;
        case FieldType::Integer:
        case FieldType::Word:  // unsigned 16 bits: past smallint
        case FieldType::AutoInc: return PgsqlType::Integer;
        default: return PgsqlType::Bigint;
    }
}

PgsqlColumnType realType(const FieldDef* def) {
    if (def == nullptr || def->digits <= 0) return {PgsqlType::DoublePrecision};
    const int precision = std::min(def->digits, kPgsqlMaxNumericDigits);
    // The scale is held between 0 and the precision: 10 digits with scale 2 give numeric(10,2), 4
    // with scale 6 give numeric(4,4). PgsqlRows counts on this when it takes precision less scale
    // as the digits before the point.
    return {PgsqlType::Numeric, precision, std::clamp(def->scale, 0, precision)};
}

}  // namespace

PgsqlColumnType pgsqlColumnType(const RecordColumn& column, const FieldDef* def) {
    switch (column.kind) {
        case ValueKind::Integer: return {integerType(column.dataType)};
        case ValueKind::Real: return realType(def);
        case ValueKind::Boolean: return {PgsqlType::Boolean};
        case ValueKind::Date: return {PgsqlType::Date};
        case ValueKind::Time: return {PgsqlType::Time};
        case ValueKind::DateTime: return {PgsqlType::Timestamp};
        case ValueKind::Text:
        case ValueKind::Memo: return {PgsqlType::Text};
        case ValueKind::Picture:
        case ValueKind::Binary: break;
    }
    return {PgsqlType::Bytea};
}

std::string pgsqlTypeName(const PgsqlColumnType& type) {
    switch (type.type) {
        case PgsqlType::Smallint: return "smallint";
        case PgsqlType::Integer: return "integer";
        case PgsqlType::Bigint: return "bigint";
        case PgsqlType::Numeric:
            // PgsqlRows sets precision 0 once a column needs more than 1000 digits; the bare name
            // declares neither precision nor scale.
            if (type.precision == 0) return "numeric";
            return "numeric(" + std::to_string(type.precision) + "," + std::to_string(type.scale) + ")";
        case PgsqlType::DoublePrecision: return "double precision";
        case PgsqlType::Boolean: return "boolean";
        case PgsqlType::Date: return "date";
        case PgsqlType::Time: return "time";
        case PgsqlType::Timestamp: return "timestamp";
        case PgsqlType::Text: return "text";
        case PgsqlType::Bytea: break;
    }
    return "bytea";
}

}  // namespace korvane
