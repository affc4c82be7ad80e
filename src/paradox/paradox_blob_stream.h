#pragma once

#include <cstdint>

#include "paradox/paradox_file.h"

namespace korvane {

class TTabrixField;

// A read-only memory stream over a field's blob contents. It does not own the bytes: they
// belong to the field accessor and vanish when the page changes, which Read detects.
class TTabrixBlobStream {
public:
    // Reads BlobSize and BlobData of the field (either may fail).
    explicit TTabrixBlobStream(TTabrixField& field);

    TTabrixField& Field() const { return *field_; }
    const std::uint8_t* Memory() const { return memory_; }
    std::int64_t Size() const { return size_; }
    std::int64_t Position() const { return position_; }
    void SetPosition(std::int64_t position) { Seek(position, TTabrixSeekOrigin::Beginning); }

    // Bytes copied; fails with "Blob stream is no longer valid." once the field's contents
    // have changed.
    std::int64_t Read(void* buffer, std::int64_t count);
    // Always fails with "Blob stream is read-only."
    [[noreturn]] std::int64_t Write(const void* buffer, std::int64_t count);
    // New position; any position at or after 0 is accepted, as for memory streams.
    std::int64_t Seek(std::int64_t offset, TTabrixSeekOrigin origin);

private:
    TTabrixField* field_;
    std::uint64_t generation_;
    const std::uint8_t* memory_ = nullptr;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
};

}  // namespace korvane
