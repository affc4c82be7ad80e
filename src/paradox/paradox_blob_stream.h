#pragma once

#include <cstdint>

#include "paradox/paradox_file.h"

namespace korvane {

class ParadoxField;

// A read-only memory stream over a field's blob contents. It does not own the bytes: they
// belong to the field accessor and vanish when the page changes, which read() detects.
class ParadoxBlobStream {
public:
    // Reads blobSize and blobData of the field (either may fail).
    explicit ParadoxBlobStream(ParadoxField& field);

    ParadoxField& field() const { return *field_; }
    const std::uint8_t* memory() const { return memory_; }
    std::int64_t size() const { return size_; }
    std::int64_t position() const { return position_; }
    void setPosition(std::int64_t position) { seek(position, SeekOrigin::Beginning); }

    // Bytes copied; fails with "Blob stream is no longer valid." once the field's contents
    // have changed.
    std::int64_t read(void* buffer, std::int64_t count);
    // Always fails with "Blob stream is read-only."
    [[noreturn]] std::int64_t write(const void* buffer, std::int64_t count);
    // New position; any position at or after 0 is accepted, as for memory streams.
    std::int64_t seek(std::int64_t offset, SeekOrigin origin);

private:
    ParadoxField* field_;
    std::uint64_t generation_;
    const std::uint8_t* memory_ = nullptr;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
};

}  // namespace korvane
