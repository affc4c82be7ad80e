// Blob contents of a field: the head stored in the record, or the whole contents read from
// the blob file's single-blob or suballocated blocks.

#include "common/byte_order.h"
#include "paradox/paradox_layout.h"
#include "paradox/paradox_messages.h"
#include "paradox/paradox_table.h"

namespace korvane {

using namespace paradox_layout;

bool ParadoxField::blobsReadable() const { return record_->table().blobsReadable(); }

// The leader lies straight after the head, so it is read at def_->size(), which is the head's
// length and not the field's whole dataSize. With a head of 10 bytes and a 10-byte leader, it
// takes record bytes 10 to 19 of the field.
ParadoxField::BlobLeader ParadoxField::readLeader() const {
    std::uint8_t stored[kBlobLeaderSize];
    readForward(stored, kBlobLeaderSize, def_->size());
    BlobLeader leader;
    leader.blockWord = bytes::le32(stored + kLeaderBlockOffset);
    leader.length = static_cast<std::int32_t>(bytes::le32(stored + kLeaderLength));
    leader.modification = bytes::le16(stored + kLeaderModification);
    return leader;
}

std::int32_t ParadoxField::blobLength(const BlobLeader& leader) const {
    // The stored length is an unsigned 32-bit value cast to signed, so anything from 0x80000000 up
    // arrives here as negative and is refused before a caller can use it as a size.
    if (leader.length < 0) throw ParadoxError(paradox_messages::badBlobDataSize(leader.length));
    return leader.length;
}

std::int32_t ParadoxField::blobSize() {
    if (isNull()) return 0;
    const FieldType type = def_->dataType();
    if (type == FieldType::Bytes) return def_->size();
    if (!isParadoxBlobType(type)) return 0;
    const std::int32_t length = blobLength(readLeader());
    if (length <= def_->size()) return length;
    if (!table().hasOption(ParadoxTableOption::ReadBlobFile)) return def_->size();
    return table().blobFileUnavailable() ? 0 : length;
}

const std::uint8_t* ParadoxField::blobData() {
    if (isNull()) return nullptr;
    const FieldType type = def_->dataType();
    if (type == FieldType::Bytes) return span(0, dataSize_);
    if (!isParadoxBlobType(type)) failKind(paradox_messages::kKindBlob);
    const BlobLeader leader = readLeader();
    const std::int32_t length = blobLength(leader);
    if (length <= def_->size() || !table().hasOption(ParadoxTableOption::ReadBlobFile)) return span(0, def_->size());
    // Contents kept in a blob file that cannot be opened are lost: the table says so once.
    if (table().blobFileUnavailable()) return nullptr;
    return readBlobFile(leader);
}

// The low byte of blockWord selects the storage form and the upper three bytes give the block's
// position in the file. For example, 0x00001203 means entry 3 of the block at 0x1200.
const std::uint8_t* ParadoxField::readBlobFile(const BlobLeader& leader) {
    if (blobLoaded_) return blob_.data();
    ParadoxFile& file = table().mbStream();
    // The length comes from the record: a damaged one must not size a huge buffer.
    if (leader.length > file.size()) throw ParadoxError(paradox_messages::badBlobDataSize(leader.length));
    const std::uint8_t index = static_cast<std::uint8_t>(leader.blockWord & 0xFF);
    if (index == kSingleBlobIndex) return readSingleBlob(leader);
    if (index > kMaxSuballocationIndex) throw ParadoxError(paradox_messages::badBlobSuballocationIndex(index));
    return readSuballocatedBlob(leader);
}

void ParadoxField::checkModification(std::uint16_t stored, const BlobLeader& leader) const {
    table().checkBlobModification(stored, leader.modification);
}

const std::uint8_t* ParadoxField::readSingleBlob(const BlobLeader& leader) {
    ParadoxTable& t = table();
    const std::int64_t block = leader.blockWord & 0xFFFFFF00u;
    std::uint8_t stored[4];
    // The reads below follow the stored order, each carrying on where the last one stopped: type
    // (1 byte), size in units (2), length (4), modification number (2). The contents therefore
    // begin 9 bytes into the block, and no read can be moved or dropped.
    t.mbSeek(block, SeekOrigin::Beginning);
    t.mbRead(stored, 1);
    if (stored[0] != kSingleBlobBlockType) throw ParadoxError(paradox_messages::badBlobPageType(stored[0]));
    t.mbRead(stored, 2);
    const std::uint16_t units = bytes::le16(stored);
    if (units == 0) throw ParadoxError(paradox_messages::badBlobPageSize(0));
    t.mbRead(stored, 4);
    const auto length = static_cast<std::int32_t>(bytes::le32(stored));
    // The length is stored here a second time and must equal the one in the record's leader, so
    // the buffer below gets a size that both places agree on.
    if (length <= 0 || length != leader.length || length / kBlobUnit > units)
        throw ParadoxError(paradox_messages::badBlobDataSize(length));
    t.mbRead(stored, 2);
    checkModification(bytes::le16(stored), leader);
    blob_.assign(static_cast<std::size_t>(length), 0);
    t.mbRead(blob_.data(), length);
    // Set only once the contents are in place, so that an exception on the way leaves the field to
    // be read again on the next call.
    blobLoaded_ = true;
    return blob_.data();
}

const std::uint8_t* ParadoxField::readSuballocatedBlob(const BlobLeader& leader) {
    ParadoxTable& t = table();
    const ParadoxTable::SuballocatedBlob found = t.suballocatedBlob(leader.blockWord, leader.length, leader.modification);
    if (!found.inBlock.empty()) {
        blob_.assign(found.inBlock.begin(), found.inBlock.end());
    } else {
        // Contents that run past the block are read from the file as they lie.
        t.mbSeek(found.fileOffset, SeekOrigin::Beginning);
        blob_.assign(static_cast<std::size_t>(found.length), 0);
        t.mbRead(blob_.data(), found.length);
    }
    blobLoaded_ = true;
    return blob_.data();
}

}  // namespace korvane
