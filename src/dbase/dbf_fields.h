#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/field_type.h"
#include "dbase/dbf_types.h"

namespace korvane {

// One field descriptor of a table, as read from the header.
struct DbfFieldDef {
    std::string fieldName;           // upper case
    FieldType fieldType = FieldType::Unknown;
    char nativeFieldType = 0;        // type letter, upper case (0x91 and '0' kept as they are)
    std::vector<std::uint8_t> values;  // level-7 default, minimum and maximum, size bytes each
    std::int32_t size = 0;           // bytes the value decoder looks at
    std::int32_t precision = 0;
    bool hasDefault = false;
    bool hasMin = false;
    bool hasMax = false;
    std::int32_t recordOffset = 0;   // first byte in the record; the deletion byte is 0
    std::int32_t storedLength = 0;   // bytes the field takes in the record
    std::int32_t autoIncNext = 0;
    bool required = false;
    bool hidden = false;
    std::int32_t nullPosition = -1;  // bit in the null-flags field, -1 when never null
    // FoxPro varchar and varbinary: bit in the null-flags field that, when set, says the
    // value is shorter than the field and its length is the field's last byte; -1 otherwise.
    std::int32_t varLengthPosition = -1;
    // False when the bytes the decoder would read run past the record: the field then
    // reads as having no value.
    bool fitsRecord = true;

    // Asked for every field of every record, so kept where the compiler can fold them in.
    // Memo, blob and OLE fields: the record keeps a block number of the memo file.
    bool isBlobField() const {
        if (nativeFieldType == 'W') return hasBinaryBlockNumber();
        return fieldType == FieldType::Memo || fieldType == FieldType::Blob || fieldType == FieldType::DBaseOle;
    }
    // Binary values kept in the record itself: FoxPro varbinary, and a FoxPro blob field
    // that is not 4 bytes wide (some writers keep fixed binary there).
    bool holdsBytesInRecord() const {
        return nativeFieldType == 'Q' || (nativeFieldType == 'W' && !hasBinaryBlockNumber());
    }
    // Memo, blob and OLE fields keep a block number; true when it is the 4-byte binary form.
    bool hasBinaryBlockNumber() const {
        return (nativeFieldType == 'M' || nativeFieldType == 'G' || nativeFieldType == 'W') && size == 4;
    }
    // Bytes the decoder reads from recordOffset.
    std::int32_t decodedLength(TableVersion version) const;
};

class DbfFieldDefs {
public:
    TableVersion version() const { return version_; }
    void setVersion(TableVersion version) { version_ = version; }
    int count() const { return static_cast<int>(items_.size()); }
    DbfFieldDef& operator[](int i) { return items_[static_cast<std::size_t>(i)]; }
    const DbfFieldDef& operator[](int i) const { return items_[static_cast<std::size_t>(i)]; }
    DbfFieldDef& add() { return items_.emplace_back(); }
    void clear() { items_.clear(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    TableVersion version_ = TableVersion::None;
    std::vector<DbfFieldDef> items_;
};

// Sets fieldType, nativeFieldType, size and precision from a descriptor's type letter, its
// length and its decimal count as read. Leaves fieldType FieldType::Unknown for a letter this reader
// does not know.
void applyFieldTypeLetter(DbfFieldDef& def, std::uint8_t letter, int length, int decimals,
                          TableVersion version);

}  // namespace korvane
