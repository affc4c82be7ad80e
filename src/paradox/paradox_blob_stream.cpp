#include "paradox/paradox_blob_stream.h"

#include <algorithm>
#include <cstring>

#include "paradox/paradox_messages.h"
#include "paradox/paradox_table.h"

namespace korvane {

TTabrixBlobStream::TTabrixBlobStream(TTabrixField& field) : field_(&field), generation_(field.Generation()) {
    size_ = field.BlobSize();
    memory_ = field.BlobData();
}

std::int64_t TTabrixBlobStream::Read(void* buffer, std::int64_t count) {
    // The generation changes with the page, before the field could hand out other bytes.
    if (field_->Generation() != generation_ || field_->BlobData() != memory_ || field_->BlobSize() != size_)
        throw ETabrixError(paradox_messages::blobStreamNoLongerValid());
    if (count <= 0 || position_ < 0 || position_ >= size_) return 0;
    const std::int64_t n = std::min(count, size_ - position_);
    std::memcpy(buffer, memory_ + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
}

std::int64_t TTabrixBlobStream::Write(const void*, std::int64_t) {
    throw ETabrixError(paradox_messages::blobStreamReadOnly());
}

std::int64_t TTabrixBlobStream::Seek(std::int64_t offset, TTabrixSeekOrigin origin) {
    switch (origin) {
        case TTabrixSeekOrigin::Beginning: position_ = offset; break;
        case TTabrixSeekOrigin::Current: position_ += offset; break;
        case TTabrixSeekOrigin::End: position_ = size_ + offset; break;
    }
    return position_;
}

}  // namespace korvane
