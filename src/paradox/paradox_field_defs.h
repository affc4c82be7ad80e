#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/field_def.h"
#include "common/field_type.h"

namespace korvane {

class ParadoxFieldDefs;

// One field of a Paradox table as the header declares it.
class ParadoxFieldDef {
public:
    ParadoxFieldDef(ParadoxFieldDefs& owner, std::string name, FieldType dataType, std::int32_t size)
        : owner_(&owner), name_(std::move(name)), dataType_(dataType), size_(size) {}

    ParadoxFieldDefs& owner() const { return *owner_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    FieldType dataType() const { return dataType_; }
    std::int32_t size() const { return size_; }
    // Bytes the field occupies in a record.
    std::int32_t dataSize() const;
    // Position of the field in a record: the dataSize of every definition before it.
    std::int64_t offset() const;

private:
    ParadoxFieldDefs* owner_;
    std::string name_;
    FieldType dataType_;
    std::int32_t size_;
};

// The ordered field definitions of a table; owns its entries.
class ParadoxFieldDefs {
public:
    ParadoxFieldDefs() = default;
    ParadoxFieldDefs(const ParadoxFieldDefs&) = delete;
    ParadoxFieldDefs& operator=(const ParadoxFieldDefs&) = delete;

    // Index of the new entry.
    std::int32_t add(std::string name, FieldType dataType, std::int32_t size);
    void remove(std::int32_t index);
    void clear();
    std::int32_t count() const { return static_cast<std::int32_t>(items_.size()); }
    // Throws ParadoxError "Field index out of range: %d." outside 0..count-1.
    ParadoxFieldDef& items(std::int32_t index);
    const ParadoxFieldDef& items(std::int32_t index) const;

    // Throws when def is not an entry of this list.
    std::int64_t offsetOf(const ParadoxFieldDef& def) const;
    // Offset of the entry at index, without searching the list.
    std::int64_t offsetAt(std::int32_t index) const;

    // Replaces dest with one definition per entry, in order; auto-increment fields become
    // integer fields when convertAutoInc is set (as the memory table is prepared).
    void assignTo(FieldDefList& dest, bool convertAutoInc = true) const;

    // Changes with every add(), remove() and clear(); record objects compare it to know that
    // the definitions they were made with are gone.
    std::uint64_t revision() const { return revision_; }

private:
    void recomputeOffsets();

    std::vector<std::unique_ptr<ParadoxFieldDef>> items_;
    std::vector<std::int64_t> offsets_;  // kept in step with items_
    std::uint64_t revision_ = 0;
};

// Paradox type code (low byte of a field table entry) to the field type it reads as.
FieldType paradoxFieldTypeOfCode(std::uint8_t typeCode);
// Declared size for a type code and the size byte of its field table entry.
std::int32_t paradoxFieldSizeOfCode(std::uint8_t typeCode, std::uint8_t sizeByte);
// Name of a field type as the reader's messages show it ("SmallInt", "Currency", ...).
const char* paradoxFieldTypeName(FieldType type);
// True for the types whose record bytes are a blob head followed by a 10-byte leader.
bool isParadoxBlobType(FieldType type);

}  // namespace korvane
