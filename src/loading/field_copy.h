#pragma once

#include <cstdint>
#include <span>

#include "common/error_sink.h"
#include "common/field_type.h"

namespace korvane {

class MemoryTable;

// A blob's contents into memory field d. While the table holds no stored record yet, the
// field's tag takes the picture kind the contents show (when they show one), so the first
// record fixes it (the first of the table, however many chunks it is loaded in).
void loadBlobContents(MemoryTable& table, int d, std::span<const std::uint8_t> contents);

// Text fields that the codecs convert when conversion is on.
bool isConvertedTextType(FieldType dataType);

// Stores the record being appended when a load ends, however it ends.
class PostPendingRecordOnExit {
public:
    PostPendingRecordOnExit(MemoryTable& table, ErrorSink& errors) : table_(table), errors_(errors) {}
    ~PostPendingRecordOnExit();
    PostPendingRecordOnExit(const PostPendingRecordOnExit&) = delete;
    PostPendingRecordOnExit& operator=(const PostPendingRecordOnExit&) = delete;

private:
    MemoryTable& table_;
    ErrorSink& errors_;
};

}  // namespace korvane
