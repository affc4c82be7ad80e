#include "paradox/paradox_field_defs.h"

#include <algorithm>

#include "paradox/paradox_error.h"
#include "paradox/paradox_layout.h"
#include "paradox/paradox_messages.h"

namespace korvane {

namespace {

constexpr std::int32_t kBcdDataSize = 17;
// A BCD field holds 32 digits; its size is how many of them follow the point.
constexpr int kBcdDigits = 32;

struct TypeCodeEntry {
    std::uint8_t code;
    FieldType type;
};

constexpr TypeCodeEntry kTypeCodes[] = {
    {0x01, FieldType::String},   {0x02, FieldType::Date},      {0x03, FieldType::Smallint}, {0x04, FieldType::Integer},    {0x05, FieldType::Currency},
    {0x06, FieldType::Float},    {0x09, FieldType::Boolean},   {0x0C, FieldType::Memo},     {0x0D, FieldType::VarBytes},   {0x0E, FieldType::FmtMemo},
    {0x0F, FieldType::ParadoxOle}, {0x10, FieldType::Graphic}, {0x14, FieldType::Time},     {0x15, FieldType::DateTime},   {0x16, FieldType::AutoInc},
    {0x17, FieldType::BCD},      {0x18, FieldType::Bytes},
};

}  // namespace

FieldType paradoxFieldTypeOfCode(std::uint8_t typeCode) {
    for (const TypeCodeEntry& entry : kTypeCodes)
        if (entry.code == typeCode) return entry.type;
    // A code absent from the table is no error here; the caller gets Unknown and decides.
    return FieldType::Unknown;
}

std::int32_t paradoxFieldSizeOfCode(std::uint8_t typeCode, std::uint8_t sizeByte) {
    // For blob types the size byte counts head and leader together, while the declared size is the
    // head alone. A size byte of 20 gives a size of 10, and dataSize() adds the 10 leader bytes
    // back.
    if (isParadoxBlobType(paradoxFieldTypeOfCode(typeCode))) return sizeByte - paradox_layout::kBlobLeaderSize;
    return sizeByte;
}

const char* paradoxFieldTypeName(FieldType type) {
    // The reader's own spelling; it differs from the shared table in "SmallInt".
    static const char* const names[] = {
        "Unknown", "String",   "SmallInt", "Integer", "Word",     "Boolean", "Float",
        "Currency", "BCD",     "Date",     "Time",    "DateTime", "Bytes",   "VarBytes",
        "AutoInc", "Blob",     "Memo",     "Graphic", "FmtMemo",  "ParadoxOle",
    };
    // The enum value is used as the index, so the names must stay in the order of the FieldType
    // enumerators. Types past the end of the list take the shared name.
    const int index = static_cast<int>(type);
    if (index >= 0 && index < static_cast<int>(sizeof names / sizeof names[0])) return names[index];
    return fieldTypeName(type);
}

bool isParadoxBlobType(FieldType type) {
    return type == FieldType::VarBytes || type == FieldType::Memo || type == FieldType::Graphic || type == FieldType::FmtMemo || type == FieldType::ParadoxOle;
}

std::int32_t ParadoxFieldDef::dataSize() const {
    if (dataType_ == FieldType::BCD) return kBcdDataSize;
    if (isParadoxBlobType(dataType_)) return size_ + paradox_layout::kBlobLeaderSize;
    return size_;
}

std::int64_t ParadoxFieldDef::offset() const { return owner_->offsetOf(*this); }

std::int32_t ParadoxFieldDefs::add(std::string name, FieldType dataType, std::int32_t size) {
    // Each definition is allocated on its own, so references to it stay good while the list grows;
    // only remove() and clear() end them.
    items_.push_back(std::make_unique<ParadoxFieldDef>(*this, std::move(name), dataType, size));
    recomputeOffsets();
    return count() - 1;
}

void ParadoxFieldDefs::remove(std::int32_t index) {
    items(index);  // range check
    items_.erase(items_.begin() + index);
    recomputeOffsets();
}

void ParadoxFieldDefs::clear() {
    items_.clear();
    recomputeOffsets();
}

ParadoxFieldDef& ParadoxFieldDefs::items(std::int32_t index) {
    if (index < 0 || index >= count()) throw ParadoxError(paradox_messages::fieldIndexOutOfRange(index));
    return *items_[static_cast<std::size_t>(index)];
}

const ParadoxFieldDef& ParadoxFieldDefs::items(std::int32_t index) const {
    // The cast is sound because the non-const overload only checks the index and changes nothing.
    return const_cast<ParadoxFieldDefs*>(this)->items(index);
}

std::int64_t ParadoxFieldDefs::offsetOf(const ParadoxFieldDef& def) const {
    // Entries are matched by address, not by name, so fields with equal names keep separate
    // offsets and a copy of a definition is not found.
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == &def) return offsets_[i];
    throw ParadoxError(paradox_messages::defNotInList());
}

std::int64_t ParadoxFieldDefs::offsetAt(std::int32_t index) const {
    items(index);  // range check
    return offsets_[static_cast<std::size_t>(index)];
}

void ParadoxFieldDefs::assignTo(FieldDefList& dest, bool convertAutoInc) const {
    dest.clear();
    dest.reserve(items_.size());
    for (const auto& item : items_) {
        FieldDef def;
        def.name = item->name();
        def.dataType = item->dataType();
        switch (item->dataType()) {
            case FieldType::String: case FieldType::BCD: case FieldType::Bytes: case FieldType::VarBytes:
            case FieldType::Memo: case FieldType::Graphic: case FieldType::FmtMemo: case FieldType::ParadoxOle:
                def.size = item->size();
                break;
            default:
                def.size = 0;
        }
        if (def.dataType == FieldType::BCD) {
            def.digits = kBcdDigits;
            def.scale = std::clamp(item->size(), 0, kBcdDigits);
        }
        if (convertAutoInc && def.dataType == FieldType::AutoInc) def.dataType = FieldType::Integer;
        def.required = false;
        dest.push_back(std::move(def));
    }
}

// Must run after every change to items_, since offsetOf() and offsetAt() trust offsets_ to have
// one value per entry. A String of size 10, a BCD and an Integer of size 4 get offsets 0, 10 and
// 27.
void ParadoxFieldDefs::recomputeOffsets() {
    offsets_.resize(items_.size());
    std::int64_t offset = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        offsets_[i] = offset;
        offset += items_[i]->dataSize();
    }
    // Raised even when no offset moved, because record objects must also notice definitions that
    // were replaced by others of the same size.
    ++revision_;
}

}  // namespace korvane
