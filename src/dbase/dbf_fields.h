#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/field_type.h"
#include "dbase/dbf_types.h"

namespace korvane {

// One field descriptor of a table, as read from the header.
struct TDbfFieldDef {
    std::string FieldName;           // upper case
    TFieldType FieldType = ftUnknown;
    char NativeFieldType = 0;        // type letter, upper case (0x91 and '0' kept as they are)
    std::vector<std::uint8_t> Values;  // level-7 default, minimum and maximum, Size bytes each
    std::int32_t Size = 0;           // bytes the value decoder looks at
    std::int32_t Precision = 0;
    bool HasDefault = false;
    bool HasMin = false;
    bool HasMax = false;
    std::int32_t RecordOffset = 0;   // first byte in the record; the deletion byte is 0
    std::int32_t StoredLength = 0;   // bytes the field takes in the record
    std::int32_t AutoIncNext = 0;
    bool Required = false;
    bool Hidden = false;
    std::int32_t NullPosition = -1;  // bit in the null-flags field, -1 when never null
    // False when the bytes the decoder would read run past the record: the field then
    // reads as having no value.
    bool FitsRecord = true;

    bool IsBlobField() const { return FieldType == ftMemo || FieldType == ftBlob || FieldType == ftDBaseOle; }
    // Memo, blob and OLE fields keep a block number; true when it is the 4-byte binary form.
    bool HasBinaryBlockNumber() const;
    // Bytes the decoder reads from RecordOffset.
    std::int32_t DecodedLength(TableVersion version) const;
};

class TDbfFieldDefs {
public:
    TableVersion Version() const { return version_; }
    void SetVersion(TableVersion version) { version_ = version; }
    int Count() const { return static_cast<int>(items_.size()); }
    TDbfFieldDef& operator[](int i) { return items_[static_cast<std::size_t>(i)]; }
    const TDbfFieldDef& operator[](int i) const { return items_[static_cast<std::size_t>(i)]; }
    TDbfFieldDef& Add() { return items_.emplace_back(); }
    void Clear() { items_.clear(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    TableVersion version_ = verNone;
    std::vector<TDbfFieldDef> items_;
};

// Sets FieldType, NativeFieldType, Size and Precision from a descriptor's type letter, its
// length and its decimal count as read. Leaves FieldType ftUnknown for a letter this reader
// does not know.
void applyFieldTypeLetter(TDbfFieldDef& def, std::uint8_t letter, int length, int decimals,
                          TableVersion version);

}  // namespace korvane
