#pragma once

#include <cstdint>

namespace korvane {

// How a field keeps its cells.
enum class MemoryStorage : std::uint8_t {
    RecordNumber,  // RecId: computed from the position, never stored
    Int32,         // FieldType::Smallint, FieldType::Integer, FieldType::Word, FieldType::AutoInc
    Int64,         // FieldType::Largeint
    Float64,       // FieldType::Float, FieldType::Currency, FieldType::BCD
    Boolean,       // FieldType::Boolean
    DateTime,      // FieldType::Date, FieldType::Time, FieldType::DateTime, FieldType::TimeStamp
    Text,          // FieldType::String, FieldType::FixedChar, FieldType::WideString, FieldType::Guid: at most size() bytes
    Blob,          // FieldType::Blob, FieldType::Memo, FieldType::Graphic and the other blob classes: any length
};

}  // namespace korvane
