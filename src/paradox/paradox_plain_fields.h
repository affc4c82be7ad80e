#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/byte_order.h"
#include "common/date_time.h"
#include "paradox/paradox_layout.h"
#include "paradox/paradox_values.h"

namespace korvane {

class ParadoxFieldDefs;

// Fields whose value lies whole in the record's own bytes: alpha text, short and long
// integers, numbers, money, logicals, dates, times and timestamps, and whether a blob is blank
// (its leader's length 0; most memos of most tables are). A loader walking millions of records
// reads these straight from the page and leaves the others (blobs with contents, BCD, fields
// that do not fit their record) to the field accessor. Only a time can fail to decode, with
// the accessor's error.
enum class PlainFieldKind : std::uint8_t { None, Alpha, Smallint, Integer, Number, Logical, Date, Time, Timestamp, Blob };

struct PlainField {
    PlainFieldKind kind = PlainFieldKind::None;
    std::int32_t offset = 0;  // in the record
    std::int32_t size = 0;    // stored bytes
};

// One entry per field definition, in order; None where the accessor must read the field.
// blobsReadable: the table reads blob contents at all (else every blob is blank to the
// accessor, and blobs are left to it).
std::vector<PlainField> plainFields(const ParadoxFieldDefs& defs, std::int32_t recordSize, bool blobsReadable);

// The same answers the field accessor gives for these kinds, from the record's bytes.
namespace plain_values {

inline bool allZero(const std::uint8_t* stored, std::int32_t count) {
    switch (count) {
        case 2: return bytes::le16(stored) == 0;
        case 4: return bytes::le32(stored) == 0;
        case 8: return bytes::le64(stored) == 0;
        default: break;
    }
    for (std::int32_t i = 0; i < count; ++i)
        if (stored[i] != 0) return false;
    return true;
}

// A blob's length as its leader gives it; what the blob reads is never longer.
inline std::int32_t blobLength(const PlainField& field, const std::uint8_t* record) {
    const std::uint8_t* leader = record + field.offset + field.size - paradox_layout::kBlobLeaderSize;
    return static_cast<std::int32_t>(bytes::le32(leader + paradox_layout::kLeaderLength));
}

inline bool isBlank(const PlainField& field, const std::uint8_t* record) {
    const std::uint8_t* stored = record + field.offset;
    switch (field.kind) {
        case PlainFieldKind::Alpha:
        case PlainFieldKind::Logical: return field.size == 0 || stored[0] == 0;
        case PlainFieldKind::Smallint: return allZero(stored, 2);
        case PlainFieldKind::Integer:
        case PlainFieldKind::Date:
        case PlainFieldKind::Time: return allZero(stored, 4);
        case PlainFieldKind::Number:
        case PlainFieldKind::Timestamp: return allZero(stored, 8);
        case PlainFieldKind::Blob: return blobLength(field, record) == 0;
        case PlainFieldKind::None: break;
    }
    return true;
}

// Alpha text up to its first NUL.
inline std::string_view text(const PlainField& field, const std::uint8_t* record) {
    const auto* stored = reinterpret_cast<const char*>(record + field.offset);
    const std::string_view whole(stored, static_cast<std::size_t>(field.size));
    return whole.substr(0, whole.find('\0'));
}

inline bool logicalValue(const PlainField& field, const std::uint8_t* record) {
    return record[field.offset] == paradox_values::kLogicalTrue;
}

// Only for a field that is not blank.
inline DateTime dateValue(const PlainField& field, const std::uint8_t* record) {
    return paradox_values::dateValue(record + field.offset);
}

inline DateTime timestampValue(const PlainField& field, const std::uint8_t* record) {
    return paradox_values::timestampValue(record + field.offset);
}

// A timestamp stored as a whole count of milliseconds (as nearly all are) after 1899-12-30
// 00:00 and before the year 10000: that count from 1899-12-30 00:00, so that the value is
// taken without division; 0 for any other (timestampValue reads it).
inline std::int64_t wholeTimestampMilliseconds(const PlainField& field, const std::uint8_t* record) {
    constexpr std::int64_t kMillisecondsPerDay = 86400000;
    constexpr std::int64_t kZero = std::int64_t{paradox_values::kDayNumberOfDateTimeZero} * kMillisecondsPerDay;
    constexpr std::int64_t kEnd = kZero + std::int64_t{2958466} * kMillisecondsPerDay;  // 10000-01-01
    const double stored = paradox_values::timestampMilliseconds(record + field.offset);
    if (!(stored > static_cast<double>(kZero) && stored < static_cast<double>(kEnd))) return 0;
    const auto whole = static_cast<std::int64_t>(stored);
    return static_cast<double>(whole) == stored ? whole - kZero : 0;
}

// Throws ConvertError for a count of milliseconds that is no time of day.
inline DateTime timeValue(const PlainField& field, const std::uint8_t* record) {
    return paradox_values::timeValue(record + field.offset);
}

}  // namespace plain_values
}  // namespace korvane
