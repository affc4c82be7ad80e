#pragma once

#include <cstdint>
#include <string_view>

#include "common/date_time.h"
#include "common/field_type.h"
#include "dbase/dbf_fields.h"
#include "dbase/dbf_types.h"

namespace korvane {

// A decoded field value. Text points into the record buffer it came from.
struct DbfFieldValue {
    enum class Form : std::uint8_t { None, Text, Integer, LargeInt, Float, Boolean, DateTime, Currency };
    Form form = Form::None;
    std::string_view text;
    std::int64_t integer = 0;  // Form::Integer, Form::LargeInt; ten-thousandths for Form::Currency
    double number = 0.0;       // Form::Float; days since 1899-12-30 for Form::DateTime
    bool boolean = false;
};

// What the decoder needs to know of the table.
struct DbfDecodeContext {
    TableVersion version = TableVersion::None;
    TimestampHandling dateTimeHandling = TimestampHandling::BDETimeStamp;
    const DbfFieldDef* nullFlagsField = nullptr;
};

// Decodes one field of a record (recordLength bytes) as the requested type asks and answers
// whether it has a value. Without a destination only has-value is answered, and for a
// nullable field of a table with null flags only its null bit decides. Never throws.
bool decodeFieldValue(const DbfDecodeContext& context, const DbfFieldDef& def, FieldType requested,
                      const std::uint8_t* record, DbfFieldValue* dest);

// The value a text-form field's bytes give for the type asked, as decodeFieldValue reads them
// (blanks cut off both ends, then the parsers below, a date as year, month and day): false,
// the value untouched, when they are all blanks and the field has no value. The numbers most
// tables hold (a sign, up to 15 digits, a point) are read in one pass over the bytes.
bool textFormInt32(const std::uint8_t* bytes, std::size_t size, std::int32_t& value);
bool textFormInt64(const std::uint8_t* bytes, std::size_t size, std::int64_t& value);
bool textFormFloat(const std::uint8_t* bytes, std::size_t size, double& value);
bool textFormDate(const std::uint8_t* bytes, std::size_t size, DateTime& value);
// A FoxPro date-time (Julian day and milliseconds, little-endian): false when all zero.
bool foxProDateTime(const std::uint8_t* bytes, DateTime& value);

// Text-form parsers, exposed for tests: an optional sign and decimal digits, 0 when the text
// is not such a number or does not fit; a decimal number with "." and an optional exponent.
std::int32_t parseDbfInt32(std::string_view text);
std::int64_t parseDbfInt64(std::string_view text);
double parseDbfFloat(std::string_view text);
// A date as yyyymmdd, each part digits perhaps after a minus; the zero date-time when it names no day.
DateTime parseDbfDate(std::string_view text);

}  // namespace korvane
