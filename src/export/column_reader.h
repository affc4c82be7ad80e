#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "loading/column_store.h"
#include "loading/memory_table.h"

namespace korvane {

// Reads one field of the memory table record after record, straight from the field's cells
// where its storage allows (the table's accessors check the record and field on every call).
// Gives what the table's accessors give; values only for records that have one (isNull
// false), records 0 .. recordCount() - 1 only.
class ColumnReader {
public:
    ColumnReader() = default;
    ColumnReader(const MemoryTable& table, int field)
        : table_(&table), field_(field), cells_(table.columnCells(field)) {}

    bool isNull(std::size_t record) const {
        return cells_ ? cells_->isNull(record) : table_->isNull(record, field_);
    }
    // A number that reads as 0 where the table held none (see MemoryTable::setBlankNumber).
    bool isBlank(std::size_t record) const {
        return cells_ ? cells_->isBlank(record) : table_->isBlank(record, field_);
    }
    std::int64_t largeInt(std::size_t record) const {
        if (cells_ && cells_->storage() == MemoryStorage::Int32) return cells_->int32At(record);
        if (cells_ && cells_->storage() == MemoryStorage::Int64) return cells_->int64At(record);
        return table_->asLargeInt(record, field_);
    }
    double number(std::size_t record) const {
        if (cells_ && cells_->storage() == MemoryStorage::Float64) return cells_->doubleAt(record);
        return table_->asFloat(record, field_);
    }
    bool boolean(std::size_t record) const {
        if (cells_ && cells_->storage() == MemoryStorage::Boolean) return cells_->boolAt(record);
        return table_->asBoolean(record, field_);
    }
    DateTime dateTime(std::size_t record) const {
        if (cells_ && cells_->storage() == MemoryStorage::DateTime) return cells_->doubleAt(record);
        return table_->asDateTime(record, field_);
    }
    std::string_view text(std::size_t record) const {
        if (cells_ && (cells_->storage() == MemoryStorage::Text || cells_->storage() == MemoryStorage::Blob))
            return cells_->bytesAt(record);
        return table_->asText(record, field_);
    }

    // The field's cells, for a writer that reads them by their storage; null where the table
    // computes the values (the record number).
    const ColumnStore* cells() const { return cells_; }

private:
    const MemoryTable* table_ = nullptr;
    int field_ = 0;
    const ColumnStore* cells_ = nullptr;
};

}  // namespace korvane
