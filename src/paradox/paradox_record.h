#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "paradox/paradox_field.h"

namespace korvane {

class TTabrix;
class TTabrixFieldDefs;

// One record slot of the loaded page. The reader keeps these objects and their field
// accessors for its whole life and hands them to each new page, so walking a table
// allocates nothing per record; a page change invalidates what they returned before.
class TTabrixRecord {
public:
    explicit TTabrixRecord(TTabrix& table) : table_(&table) {}
    TTabrixRecord(const TTabrixRecord&) = delete;
    TTabrixRecord& operator=(const TTabrixRecord&) = delete;

    TTabrix& Table() const { return *table_; }
    std::int32_t Index() const { return index_; }
    const std::uint8_t* Data() const { return data_; }
    // Bytes of the record: the record size the page was loaded with.
    std::int32_t Size() const { return size_; }
    // Number of field accessors: the field definitions' count when the record was made.
    std::int32_t FieldCount();
    // Throws ETabrixError "Field index out of range: %d." outside 0..FieldCount-1.
    TTabrixField& Fields(std::int32_t index);

private:
    friend class TTabrix;
    void activate(std::int32_t index, const std::uint8_t* data, std::int32_t size, std::int32_t fieldCount);
    void release();
    // After the field definitions changed, the accessors are made afresh from them.
    TTabrixFieldDefs& currentDefs();
    bool active() const { return active_; }

    TTabrix* table_;
    std::int32_t index_ = -1;
    const std::uint8_t* data_ = nullptr;
    std::int32_t size_ = 0;
    std::int32_t fieldCount_ = 0;
    bool active_ = false;
    std::uint64_t defsRevision_ = 0;
    std::vector<std::unique_ptr<TTabrixField>> fields_;  // grows only; addresses stay valid
    std::vector<bool> fieldActive_;
};

}  // namespace korvane
