#pragma once

#include <cstdint>
#include <string_view>

#include "common/date_time.h"
#include "common/field_type.h"
#include "dbase/dbf_fields.h"
#include "dbase/dbf_types.h"

namespace korvane {

// A decoded field value. Text points into the record buffer it came from.
struct TDbfFieldValue {
    enum Form : std::uint8_t { fmNone, fmText, fmInteger, fmLargeInt, fmFloat, fmBoolean, fmDateTime, fmCurrency };
    Form form = fmNone;
    std::string_view text;
    std::int64_t integer = 0;  // fmInteger, fmLargeInt; ten-thousandths for fmCurrency
    double number = 0.0;       // fmFloat; days since 1899-12-30 for fmDateTime
    bool boolean = false;
};

// What the decoder needs to know of the table.
struct TDbfDecodeContext {
    TableVersion version = verNone;
    TDateTimeHandling dateTimeHandling = dtBDETimeStamp;
    const TDbfFieldDef* nullFlagsField = nullptr;
};

// Decodes one field of a record (RecordLength bytes) as the requested type asks and answers
// whether it has a value. Without a destination only has-value is answered, and for a
// nullable field of a table with null flags only its null bit decides. Never throws.
bool decodeFieldValue(const TDbfDecodeContext& context, const TDbfFieldDef& def, TFieldType requested,
                      const std::uint8_t* record, TDbfFieldValue* dest);

// Text-form parsers, exposed for tests: an optional sign and decimal digits, 0 when the text
// is not such a number or does not fit; a decimal number with "." and an optional exponent.
std::int32_t parseDbfInt32(std::string_view text);
std::int64_t parseDbfInt64(std::string_view text);
double parseDbfFloat(std::string_view text);

}  // namespace korvane
