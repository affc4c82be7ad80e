#include "paradox/paradox_plain_fields.h"

#include "paradox/paradox_field_defs.h"
#include "paradox/paradox_layout.h"

namespace korvane {
namespace {

// The kind a field reads as and the bytes its value needs; None for what only the accessor reads.
PlainField plainKindOf(FieldType type) {
    switch (type) {
        case FieldType::String: return {PlainFieldKind::Alpha, 0, 0};
        case FieldType::Smallint: return {PlainFieldKind::Smallint, 0, 2};
        case FieldType::Integer:
        case FieldType::AutoInc: return {PlainFieldKind::Integer, 0, 4};
        case FieldType::Float:
        case FieldType::Currency: return {PlainFieldKind::Number, 0, 8};
        case FieldType::Boolean: return {PlainFieldKind::Logical, 0, 1};
        case FieldType::Date: return {PlainFieldKind::Date, 0, 4};
        case FieldType::Time: return {PlainFieldKind::Time, 0, 4};
        case FieldType::DateTime: return {PlainFieldKind::Timestamp, 0, 8};
        default: return {};
    }
}

}  // namespace

std::vector<PlainField> plainFields(const ParadoxFieldDefs& defs, std::int32_t recordSize, bool blobsReadable) {
    std::vector<PlainField> fields(static_cast<std::size_t>(defs.count()));
    for (std::int32_t i = 0; i < defs.count(); ++i) {
        const ParadoxFieldDef& def = defs.items(i);
        PlainField plain = plainKindOf(def.dataType());
        // Only a blank blob is read here; the leader lies at the end of the field.
        if (blobsReadable && isParadoxBlobType(def.dataType()))
            plain = {PlainFieldKind::Blob, 0, paradox_layout::kBlobLeaderSize};
        const std::int64_t offset = defs.offsetAt(i);
        const std::int32_t size = def.dataSize();
        // A field too short for its value or reaching past the record keeps the accessor's errors.
        if (plain.kind == PlainFieldKind::None || size < plain.size || offset < 0 || offset + size > recordSize)
            continue;
        plain.offset = static_cast<std::int32_t>(offset);
        plain.size = size;
        fields[static_cast<std::size_t>(i)] = plain;
    }
    return fields;
}

}  // namespace korvane
