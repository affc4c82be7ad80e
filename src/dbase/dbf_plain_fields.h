#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/byte_order.h"
#include "common/date_time.h"
#include "dbase/dbf_fields.h"
#include "dbase/dbf_types.h"
#include "dbase/dbf_values.h"

namespace korvane {

// Fields whose value lies whole in the record's own bytes and decodes without failing: text,
// numbers, dates and logicals in their text forms, and FoxPro's binary integers, currencies,
// doubles and date-times. A loader walking millions of records reads these straight from the
// record, with the values DbfTable gives for them (valueInto, intValue, largeIntValue and
// floatValue; text as stored, before any conversion; whether a memo names no block, as
// namesNoBlock tells), and leaves the others (memo contents, variable-length fields, fields
// that run past the record, dBase 7's binary forms) to it.
enum class DbfPlainKind : std::uint8_t {
    None,
    Text,            // C: the text, Form::Text
    Smallint,        // N, F read as Smallint: Form::Integer
    Integer,         // N, F read as Integer: Form::Integer
    LargeInt,        // N, F read as Largeint: Form::LargeInt
    Float,           // N, F read as Float: Form::Float
    Date,            // D: Form::DateTime
    Logical,         // L (one byte): Form::Boolean
    BinaryInteger,   // FoxPro I: Form::Integer, always a value
    Currency,        // FoxPro Y: Form::Currency, always a value
    BinaryDouble,    // FoxPro B: Form::Float, always a value
    BinaryDateTime,  // FoxPro T: Form::DateTime
    MemoBlock,       // M, G, B, W with a block number: only whether it names none (see namesNoBlock)
};

struct DbfPlainField {
    DbfPlainKind kind = DbfPlainKind::None;
    std::int32_t offset = 0;  // in the record
    std::int32_t size = 0;    // bytes read
};

// One entry per field definition, in order; None where DbfTable must read the field.
std::vector<DbfPlainField> dbfPlainFields(const DbfFieldDefs& defs, TableVersion version);

// The values DbfTable gives for these kinds, from the record's bytes; false where it gives none.
namespace dbf_plain_values {

inline const std::uint8_t* bytesOf(const DbfPlainField& field, const std::uint8_t* record) {
    return record + field.offset;
}

// Text: the stored bytes without the blanks at their end; empty when the field has no value.
// DbfTable's text is these bytes up to their first NUL, converted.
inline std::string_view storedText(const DbfPlainField& field, const std::uint8_t* record) {
    const std::uint8_t* p = bytesOf(field, record);
    auto size = static_cast<std::size_t>(field.size);
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020ull;
    while (size >= 8 && bytes::le64(p + size - 8) == kEightBlanks) size -= 8;
    while (size > 0 && p[size - 1] == ' ') --size;
    return {reinterpret_cast<const char*>(p), size};
}

inline bool int32Value(const DbfPlainField& field, const std::uint8_t* record, std::int32_t& value) {
    if (!textFormInt32(bytesOf(field, record), static_cast<std::size_t>(field.size), value)) return false;
    if (field.kind == DbfPlainKind::Smallint) value = static_cast<std::int16_t>(value);
    return true;
}

inline bool int64Value(const DbfPlainField& field, const std::uint8_t* record, std::int64_t& value) {
    return textFormInt64(bytesOf(field, record), static_cast<std::size_t>(field.size), value);
}

inline bool floatValue(const DbfPlainField& field, const std::uint8_t* record, double& value) {
    if (field.kind == DbfPlainKind::BinaryDouble) {
        value = bytes::leDouble(bytesOf(field, record));
        return true;
    }
    return textFormFloat(bytesOf(field, record), static_cast<std::size_t>(field.size), value);
}

inline bool dateValue(const DbfPlainField& field, const std::uint8_t* record, DateTime& value) {
    if (field.kind == DbfPlainKind::BinaryDateTime) return foxProDateTime(bytesOf(field, record), value);
    return textFormDate(bytesOf(field, record), static_cast<std::size_t>(field.size), value);
}

// A logical: no value for a blank, true for T or t, false for anything else.
inline bool logicalValue(const DbfPlainField& field, const std::uint8_t* record, bool& value) {
    const std::uint8_t stored = *bytesOf(field, record);
    if (stored == ' ') return false;
    value = stored == 'T' || stored == 't';
    return true;
}

inline std::int32_t binaryInteger(const DbfPlainField& field, const std::uint8_t* record) {
    return static_cast<std::int32_t>(bytes::le32(bytesOf(field, record)));
}

// Whether a memo, blob or OLE field names no block of the memo file: a binary block number of
// 0, or a text-form one of blanks only.
inline bool namesNoBlock(const DbfPlainField& field, const std::uint8_t* record) {
    const std::uint8_t* p = bytesOf(field, record);
    if (field.size == 4) return bytes::le32(p) == 0;
    for (std::int32_t i = 0; i < field.size; ++i)
        if (p[i] != ' ') return false;
    return true;
}

// Ten-thousandths.
inline std::int64_t currencyValue(const DbfPlainField& field, const std::uint8_t* record) {
    return static_cast<std::int64_t>(bytes::le64(bytesOf(field, record)));
}

}  // namespace dbf_plain_values
}  // namespace korvane
