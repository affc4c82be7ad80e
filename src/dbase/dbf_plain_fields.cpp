#include "dbase/dbf_plain_fields.h"

namespace korvane {
namespace {

constexpr char kStringLetter91 = static_cast<char>(0x91);

DbfPlainKind numberKind(FieldType type) {
    switch (type) {
        case FieldType::Smallint: return DbfPlainKind::Smallint;
        case FieldType::Integer: return DbfPlainKind::Integer;
        case FieldType::Largeint: return DbfPlainKind::LargeInt;
        case FieldType::Float: return DbfPlainKind::Float;
        default: return DbfPlainKind::None;
    }
}

// The kind a field decodes as, by its type letter and the type it is read as (always the one
// its letter gives: DbfTable asks for no other).
DbfPlainKind plainKindOf(const DbfFieldDef& def, TableVersion version) {
    const bool foxPro = version == TableVersion::FoxPro;
    // A block number, binary (4 bytes) or as text.
    if (def.isBlobField() && !def.holdsBytesInRecord())
        return def.hasBinaryBlockNumber() || def.decodedLength(version) != 4 ? DbfPlainKind::MemoBlock
                                                                             : DbfPlainKind::None;
    switch (def.nativeFieldType) {
        case 'C':
        case kStringLetter91: return def.fieldType == FieldType::String ? DbfPlainKind::Text : DbfPlainKind::None;
        case 'N':
        case 'F': return numberKind(def.fieldType);
        case 'D': return def.fieldType == FieldType::Date ? DbfPlainKind::Date : DbfPlainKind::None;
        case 'L':
            return def.fieldType == FieldType::Boolean && def.size == 1 ? DbfPlainKind::Logical : DbfPlainKind::None;
        case 'I': return foxPro && def.fieldType == FieldType::Integer ? DbfPlainKind::BinaryInteger : DbfPlainKind::None;
        case 'Y': return def.fieldType == FieldType::BCD ? DbfPlainKind::Currency : DbfPlainKind::None;
        case 'B': return foxPro && def.fieldType == FieldType::Float ? DbfPlainKind::BinaryDouble : DbfPlainKind::None;
        case 'T': return foxPro && def.fieldType == FieldType::DateTime ? DbfPlainKind::BinaryDateTime : DbfPlainKind::None;
        default: return DbfPlainKind::None;
    }
}

}  // namespace

std::vector<DbfPlainField> dbfPlainFields(const DbfFieldDefs& defs, TableVersion version) {
    std::vector<DbfPlainField> fields(static_cast<std::size_t>(defs.count()));
    for (int i = 0; i < defs.count(); ++i) {
        const DbfFieldDef& def = defs[i];
        // A field whose bytes run past the record has no value, which DbfTable gives.
        if (!def.fitsRecord || def.recordOffset < 0) continue;
        const DbfPlainKind kind = plainKindOf(def, version);
        if (kind == DbfPlainKind::None) continue;
        fields[static_cast<std::size_t>(i)] = {kind, def.recordOffset, def.decodedLength(version)};
    }
    return fields;
}

}  // namespace korvane
