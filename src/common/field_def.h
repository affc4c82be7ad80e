#pragma once

#include <string>
#include <vector>

#include "common/field_type.h"

namespace korvane {

// One field definition as both readers hand it to the memory table's preparation.
struct FieldDef {
    std::string name;
    FieldType dataType = FieldType::Unknown;
    int size = 0;       // characters for strings, bytes for blobs and bytes fields, 0 otherwise
    int precision = 0;  // decimals of floating-point dBase fields
    // A number the table keeps as decimal digits (dBase N and F, currency, Paradox BCD): the
    // digits it can hold in all (for N and F its width, sign and point included) and how many
    // of them follow the point; both 0 for every other field.
    int digits = 0;
    int scale = 0;
    bool required = false;
    // The table's own bookkeeping, not data (FoxPro's null flags, whose bits the reader
    // applies to the other fields): shown with the table, left out of what carries its data.
    bool bookkeeping = false;
};

using FieldDefList = std::vector<FieldDef>;

}  // namespace korvane
