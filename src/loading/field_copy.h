#pragma once

#include <cstdint>
#include <span>

#include "common/error_sink.h"

namespace korvane {

class TMemoryTable;

// A blob's contents into memory field d. While the table holds no stored record yet, the
// field's Tag takes the picture kind the contents show (when they show one), so the first
// record fixes it.
void loadBlobContents(TMemoryTable& table, int d, std::span<const std::uint8_t> contents);

// Text fields that the codecs convert when conversion is on.
bool isConvertedTextType(int dataType);

// Stores the record being appended when a load ends, however it ends.
class PostPendingRecordOnExit {
public:
    PostPendingRecordOnExit(TMemoryTable& table, ErrorSink& errors) : table_(table), errors_(errors) {}
    ~PostPendingRecordOnExit();
    PostPendingRecordOnExit(const PostPendingRecordOnExit&) = delete;
    PostPendingRecordOnExit& operator=(const PostPendingRecordOnExit&) = delete;

private:
    TMemoryTable& table_;
    ErrorSink& errors_;
};

}  // namespace korvane
