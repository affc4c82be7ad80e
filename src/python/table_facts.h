#pragma once

#include <string>
#include <vector>

#include "export/record_columns.h"
#include "loading/table_reader.h"

namespace korvane {

// How a field's values reach Python: the data exports' kind of value, with the fixed-point
// numbers (dBase N with decimals, FoxPro currency, Paradox BCD) apart from the other reals.
enum class PythonKind { Integer, Real, Decimal, Boolean, Date, Time, DateTime, Text, Bytes };

struct FieldFacts {
    std::string name;        // UTF-8
    std::string storedType;  // the file's own type letter or code
    std::string fieldType;   // the program's field type ("String", "Float", ...)
    int size = 0;            // bytes of the field in a record
    int decimals = 0;
    std::string valueKind;   // "integer", "real", "decimal", "boolean", "date", ...
};

// "paradox" or "dbase".
std::string pythonTableKind(TableKind kind);
// "Paradox 7.0", "dBase III", "FoxPro", ...; empty when the header names no known one.
std::string tableVersionCaption(const TableSchema& schema);

// The kind of a field's values as Python gets them, from the data exports' kind.
PythonKind pythonKindOf(ValueKind kind, const FieldSchema& field, TableKind tableKind);
// The decimals a fixed-point field is given with.
int fixedPointDecimals(const FieldSchema& field, TableKind tableKind);
const char* pythonKindName(PythonKind kind);

// A field's facts; valueKind is the kind the data exports give the batch's column.
FieldFacts fieldFactsOf(const FieldSchema& field, TableKind tableKind, ValueKind kind);

}  // namespace korvane
