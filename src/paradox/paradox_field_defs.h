#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/field_def.h"
#include "common/field_type.h"

namespace korvane {

class TTabrixFieldDefs;

// One field of a Paradox table as the header declares it.
class TTabrixFieldDef {
public:
    TTabrixFieldDef(TTabrixFieldDefs& owner, std::string name, TFieldType dataType, std::int32_t size)
        : owner_(&owner), name_(std::move(name)), dataType_(dataType), size_(size) {}

    TTabrixFieldDefs& Owner() const { return *owner_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    TFieldType DataType() const { return dataType_; }
    std::int32_t Size() const { return size_; }
    // Bytes the field occupies in a record.
    std::int32_t DataSize() const;
    // Position of the field in a record: the DataSize of every definition before it.
    std::int64_t Offset() const;

private:
    TTabrixFieldDefs* owner_;
    std::string name_;
    TFieldType dataType_;
    std::int32_t size_;
};

// The ordered field definitions of a table; owns its entries.
class TTabrixFieldDefs {
public:
    TTabrixFieldDefs() = default;
    TTabrixFieldDefs(const TTabrixFieldDefs&) = delete;
    TTabrixFieldDefs& operator=(const TTabrixFieldDefs&) = delete;

    // Index of the new entry.
    std::int32_t Add(std::string name, TFieldType dataType, std::int32_t size);
    void Delete(std::int32_t index);
    void Clear();
    std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
    // Throws ETabrixError "Field index out of range: %d." outside 0..Count-1.
    TTabrixFieldDef& Items(std::int32_t index);
    const TTabrixFieldDef& Items(std::int32_t index) const;

    // Throws when def is not an entry of this list.
    std::int64_t OffsetOf(const TTabrixFieldDef& def) const;
    // Offset of the entry at index, without searching the list.
    std::int64_t OffsetAt(std::int32_t index) const;

    // Replaces dest with one definition per entry, in order; auto-increment fields become
    // integer fields when convertAutoInc is set (as the memory table is prepared).
    void AssignTo(TFieldDefList& dest, bool convertAutoInc = true) const;

    // Changes with every Add, Delete and Clear; record objects compare it to know that
    // the definitions they were made with are gone.
    std::uint64_t Revision() const { return revision_; }

private:
    void recomputeOffsets();

    std::vector<std::unique_ptr<TTabrixFieldDef>> items_;
    std::vector<std::int64_t> offsets_;  // kept in step with items_
    std::uint64_t revision_ = 0;
};

// Paradox type code (low byte of a field table entry) to the field type it reads as.
TFieldType tabrixFieldTypeOfCode(std::uint8_t typeCode);
// Declared size for a type code and the size byte of its field table entry.
std::int32_t tabrixFieldSizeOfCode(std::uint8_t typeCode, std::uint8_t sizeByte);
// Name of a field type as the reader's messages show it ("SmallInt", "Currency", ...).
const char* tabrixFieldTypeName(TFieldType type);
// True for the types whose record bytes are a blob head followed by a 10-byte leader.
bool isTabrixBlobType(TFieldType type);

}  // namespace korvane
