#pragma once

#include <string>

#include "common/field_def.h"
#include "export/record_columns.h"

namespace korvane {

// The types a PostgreSQL table is given for the columns of an export.
enum class PgsqlType { Smallint, Integer, Bigint, Numeric, DoublePrecision, Boolean, Date, Time, Timestamp, Text, Bytea };

struct PgsqlColumnType {
    PgsqlType type = PgsqlType::Text;
    int precision = 0;  // numeric only: digits in all; 0 for a column of any number
    int scale = 0;      // numeric only: digits after the point
};

// The most digits a numeric column declares.
inline constexpr int kPgsqlMaxNumericDigits = 1000;

// The type of a column: integers as wide as their field (smallint, integer, bigint), numbers
// the table keeps as decimal digits (def says how many: dBase N and F, currency, Paradox BCD)
// as numeric(digits, scale), other numbers as double precision; boolean, date, time,
// timestamp, text for text and memos, bytea for every blob kind. def may be null (a table
// that was not prepared from a reader's fields).
PgsqlColumnType pgsqlColumnType(const RecordColumn& column, const FieldDef* def);

// As a column definition writes it: "smallint", "numeric(10,2)", "double precision", ...
std::string pgsqlTypeName(const PgsqlColumnType& type);

}  // namespace korvane
