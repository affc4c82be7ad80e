/*
 * Passes what the Paradox reader writes on to one field of a memory table, so conversions, range
 * checks and errors are the table's own. The writes need a record begun with the table's append();
 * isBlob() only asks about the field.
 */
#pragma once

#include "loading/memory_table.h"
#include "paradox/paradox_field_destination.h"

namespace korvane {

// One field of the memory table's record being appended, as the Paradox reader's assignTo
// writes into it.
class MemoryFieldDestination final : public ParadoxFieldDestination {
public:
    MemoryFieldDestination(MemoryTable& table, int field) : table_(table), field_(field) {}

    bool isBlob() const override { return table_.fields(field_).isBlob(); }
    void clear() override { table_.clear(field_); }
    void setText(std::string_view text) override { table_.setText(field_, text); }
    void setInteger(std::int32_t value) override { table_.setInteger(field_, value); }
    void setFloat(double value) override { table_.setFloat(field_, value); }
    void setBoolean(bool value) override { table_.setBoolean(field_, value); }
    void setDateTime(DateTime value) override { table_.setDateTime(field_, value); }
    void loadBlob(std::span<const std::uint8_t> contents) override { table_.loadBlob(field_, contents); }

private:
    // Held by reference, so the table has to outlive this object.
    MemoryTable& table_;
    int field_;
};

}  // namespace korvane
