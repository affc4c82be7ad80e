#include "paradox/paradox_field_defs.h"

#include "paradox/paradox_layout.h"
#include "paradox/paradox_messages.h"
#include "paradox/paradox_error.h"

namespace korvane {

namespace {

constexpr std::int32_t kBcdDataSize = 17;

struct TypeCodeEntry {
    std::uint8_t code;
    TFieldType type;
};

constexpr TypeCodeEntry kTypeCodes[] = {
    {0x01, ftString},   {0x02, ftDate},      {0x03, ftSmallint}, {0x04, ftInteger},    {0x05, ftCurrency},
    {0x06, ftFloat},    {0x09, ftBoolean},   {0x0C, ftMemo},     {0x0D, ftVarBytes},   {0x0E, ftFmtMemo},
    {0x0F, ftParadoxOle}, {0x10, ftGraphic}, {0x14, ftTime},     {0x15, ftDateTime},   {0x16, ftAutoInc},
    {0x17, ftBCD},      {0x18, ftBytes},
};

}  // namespace

TFieldType tabrixFieldTypeOfCode(std::uint8_t typeCode) {
    for (const TypeCodeEntry& entry : kTypeCodes)
        if (entry.code == typeCode) return entry.type;
    return ftUnknown;
}

std::int32_t tabrixFieldSizeOfCode(std::uint8_t typeCode, std::uint8_t sizeByte) {
    if (isTabrixBlobType(tabrixFieldTypeOfCode(typeCode))) return sizeByte - paradox_layout::kBlobLeaderSize;
    return sizeByte;
}

const char* tabrixFieldTypeName(TFieldType type) {
    // The reader's own spelling; it differs from the shared table in "SmallInt".
    static const char* const names[] = {
        "Unknown", "String",   "SmallInt", "Integer", "Word",     "Boolean", "Float",
        "Currency", "BCD",     "Date",     "Time",    "DateTime", "Bytes",   "VarBytes",
        "AutoInc", "Blob",     "Memo",     "Graphic", "FmtMemo",  "ParadoxOle",
    };
    const int index = static_cast<int>(type);
    if (index >= 0 && index < static_cast<int>(sizeof names / sizeof names[0])) return names[index];
    return fieldTypeName(type);
}

bool isTabrixBlobType(TFieldType type) {
    return type == ftVarBytes || type == ftMemo || type == ftGraphic || type == ftFmtMemo || type == ftParadoxOle;
}

std::int32_t TTabrixFieldDef::DataSize() const {
    if (dataType_ == ftBCD) return kBcdDataSize;
    if (isTabrixBlobType(dataType_)) return size_ + paradox_layout::kBlobLeaderSize;
    return size_;
}

std::int64_t TTabrixFieldDef::Offset() const { return owner_->OffsetOf(*this); }

std::int32_t TTabrixFieldDefs::Add(std::string name, TFieldType dataType, std::int32_t size) {
    items_.push_back(std::make_unique<TTabrixFieldDef>(*this, std::move(name), dataType, size));
    recomputeOffsets();
    return Count() - 1;
}

void TTabrixFieldDefs::Delete(std::int32_t index) {
    Items(index);  // range check
    items_.erase(items_.begin() + index);
    recomputeOffsets();
}

void TTabrixFieldDefs::Clear() {
    items_.clear();
    recomputeOffsets();
}

TTabrixFieldDef& TTabrixFieldDefs::Items(std::int32_t index) {
    if (index < 0 || index >= Count()) throw ETabrixError(paradox_messages::fieldIndexOutOfRange(index));
    return *items_[static_cast<std::size_t>(index)];
}

const TTabrixFieldDef& TTabrixFieldDefs::Items(std::int32_t index) const {
    return const_cast<TTabrixFieldDefs*>(this)->Items(index);
}

std::int64_t TTabrixFieldDefs::OffsetOf(const TTabrixFieldDef& def) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == &def) return offsets_[i];
    throw ETabrixError(paradox_messages::defNotInList());
}

std::int64_t TTabrixFieldDefs::OffsetAt(std::int32_t index) const {
    Items(index);  // range check
    return offsets_[static_cast<std::size_t>(index)];
}

void TTabrixFieldDefs::AssignTo(TFieldDefList& dest, bool convertAutoInc) const {
    dest.clear();
    dest.reserve(items_.size());
    for (const auto& item : items_) {
        TFieldDef def;
        def.name = item->Name();
        def.dataType = item->DataType();
        switch (item->DataType()) {
            case ftString: case ftBCD: case ftBytes: case ftVarBytes:
            case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle:
                def.size = item->Size();
                break;
            default:
                def.size = 0;
        }
        if (convertAutoInc && def.dataType == ftAutoInc) def.dataType = ftInteger;
        def.required = false;
        dest.push_back(std::move(def));
    }
}

void TTabrixFieldDefs::recomputeOffsets() {
    offsets_.resize(items_.size());
    std::int64_t offset = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        offsets_[i] = offset;
        offset += items_[i]->DataSize();
    }
    ++revision_;
}

}  // namespace korvane
