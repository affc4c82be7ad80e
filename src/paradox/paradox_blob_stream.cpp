#include "paradox/paradox_blob_stream.h"

#include <algorithm>
#include <cstring>

#include "paradox/paradox_messages.h"
#include "paradox/paradox_table.h"

namespace korvane {

ParadoxBlobStream::ParadoxBlobStream(ParadoxField& field) : field_(&field), generation_(field.generation()) {
    size_ = field.blobSize();
    memory_ = field.blobData();
}

std::int64_t ParadoxBlobStream::read(void* buffer, std::int64_t count) {
    // The generation changes with the page, before the field could hand out other bytes.
    if (field_->generation() != generation_ || field_->blobData() != memory_ || field_->blobSize() != size_)
        throw ParadoxError(paradox_messages::blobStreamNoLongerValid());
    if (count <= 0 || position_ < 0 || position_ >= size_) return 0;
    const std::int64_t n = std::min(count, size_ - position_);
    std::memcpy(buffer, memory_ + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
}

std::int64_t ParadoxBlobStream::write(const void*, std::int64_t) {
    throw ParadoxError(paradox_messages::blobStreamReadOnly());
}

std::int64_t ParadoxBlobStream::seek(std::int64_t offset, SeekOrigin origin) {
    switch (origin) {
        case SeekOrigin::Beginning: position_ = offset; break;
        case SeekOrigin::Current: position_ += offset; break;
        case SeekOrigin::End: position_ = size_ + offset; break;
    }
    return position_;
}

}  // namespace korvane
