#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "paradox/paradox_field.h"

namespace korvane {

class ParadoxTable;
class ParadoxFieldDefs;

// One record slot of the loaded page. The reader keeps these objects and their field
// accessors for its whole life and hands them to each new page, so walking a table
// allocates nothing per record; a page change invalidates what they returned before.
class ParadoxRecord {
public:
    explicit ParadoxRecord(ParadoxTable& table) : table_(&table) {}
    ParadoxRecord(const ParadoxRecord&) = delete;
    ParadoxRecord& operator=(const ParadoxRecord&) = delete;

    ParadoxTable& table() const { return *table_; }
    std::int32_t index() const { return index_; }
    const std::uint8_t* data() const { return data_; }
    // Bytes of the record: the record size the page was loaded with.
    std::int32_t size() const { return size_; }
    // Number of field accessors: the field definitions' count when the record was made.
    std::int32_t fieldCount();
    // Throws ParadoxError "Field index out of range: %d." outside 0..fieldCount-1.
    ParadoxField& fields(std::int32_t index);

private:
    friend class ParadoxTable;
    void activate(std::int32_t index, const std::uint8_t* data, std::int32_t size, std::int32_t fieldCount);
    void release();
    // After the field definitions changed, the accessors are made afresh from them.
    ParadoxFieldDefs& currentDefs();
    bool active() const { return active_; }

    ParadoxTable* table_;
    std::int32_t index_ = -1;
    const std::uint8_t* data_ = nullptr;
    std::int32_t size_ = 0;
    std::int32_t fieldCount_ = 0;
    bool active_ = false;
    std::uint64_t defsRevision_ = 0;
    std::vector<std::unique_ptr<ParadoxField>> fields_;  // grows only; addresses stay valid
    std::vector<bool> fieldActive_;
};

}  // namespace korvane
