#include "dbase/dbf_memo.h"

#include <algorithm>
#include <cstring>

#include "common/byte_order.h"

namespace korvane {

namespace {

constexpr std::uint8_t kEndOfText = 0x1A;
// Terminator-form values are scanned in chunks of this many bytes.
constexpr std::int64_t kScanChunk = 64 * 1024;
// Offsets in a memo file's header.
constexpr std::size_t kDbaseBlockLengthOffset = 20;
constexpr std::size_t kFoxProBlockLengthOffset = 6;
constexpr std::int64_t kDefaultBlockLength = 512;
// A value's own header in its first block: dBase FF FF 08 00 + length, FoxPro type + length.
constexpr std::int64_t kValueHeaderBytes = 8;
const std::uint8_t kDbaseLengthSignature[4] = {0xFF, 0xFF, 0x08, 0x00};
constexpr std::uint32_t kFoxProNoLength = 0xFFFFFFFFu;

}  // namespace

TMemoFile::TMemoFile(TableVersion version) : version_(version) {}

void TMemoFile::Open() {
    if (Active()) return;
    SetPagesAfterHeader(false);
    TPagedFile::Open();
    SetHeaderLength(kHeaderBytes);
    blockLength_ = DecideBlockLength();
    SetRecordLength(blockLength_);
}

void TMemoFile::ReadMemo(std::int64_t block, std::string& dest) {
    dest.clear();
    if (block <= 0 || blockLength_ <= 0 || !Active()) return;
    const std::int64_t start = block * blockLength_;
    if (start >= CurrentFileLength()) return;

    std::uint8_t head[kValueHeaderBytes] = {};
    ReadRange(head, kValueHeaderBytes, start);
    const std::int64_t length = StoredMemoLength(head);
    if (length == kNoLength) {
        readTerminatorForm(start, dest);
    } else if (length >= 0) {
        // Blocks are consecutive, so a value (and its 8-byte header) may span blocks of any
        // length, even blocks shorter than the header.
        readLengthForm(start + kValueHeaderBytes, length, dest);
    }
}

void TMemoFile::readLengthForm(std::int64_t valueStart, std::int64_t length, std::string& dest) {
    // A stored length beyond the file is cut where the file ends.
    const std::int64_t available = std::max<std::int64_t>(CurrentFileLength() - valueStart, 0);
    const std::int64_t wanted = std::min(length, available);
    dest.resize(static_cast<std::size_t>(wanted));
    const std::int64_t got = ReadRange(reinterpret_cast<std::uint8_t*>(dest.data()), wanted, valueStart);
    dest.resize(static_cast<std::size_t>(got));
}

void TMemoFile::readTerminatorForm(std::int64_t valueStart, std::string& dest) {
    // The value ends at the first 0x1A followed by 0x1A or 0x00, wherever it lies (also
    // across block boundaries), or at the end of the file.
    const std::int64_t chunk = std::max(kScanChunk, blockLength_);
    std::size_t scanFrom = 0;
    std::int64_t position = valueStart;
    for (;;) {
        const std::size_t old = dest.size();
        dest.resize(old + static_cast<std::size_t>(chunk));
        const std::int64_t got =
            ReadRange(reinterpret_cast<std::uint8_t*>(dest.data()) + old, chunk, position);
        dest.resize(old + static_cast<std::size_t>(got));
        position += got;
        for (std::size_t p = scanFrom; p + 1 < dest.size(); ++p) {
            if (static_cast<std::uint8_t>(dest[p]) != kEndOfText) continue;
            const auto next = static_cast<std::uint8_t>(dest[p + 1]);
            if (next == kEndOfText || next == 0) {
                dest.resize(p);
                return;
            }
        }
        if (got == 0) break;
        scanFrom = dest.empty() ? 0 : dest.size() - 1;
    }
    // A 0x1A that is the file's last byte still ends the value (it reads as followed by 0).
    if (!dest.empty() && static_cast<std::uint8_t>(dest.back()) == kEndOfText) dest.pop_back();
}

std::int64_t TDbaseMemoFile::DecideBlockLength() {
    // dBase III+ memo files have no block length field; a table whose language byte makes it
    // dBase IV may still come with one, which then reads 0 here.
    if (version() == verDBase3) return kDefaultBlockLength;
    const std::int64_t length = bytes::le16(Header() + kDbaseBlockLengthOffset);
    return length == 0 ? kDefaultBlockLength : length;
}

std::int64_t TDbaseMemoFile::StoredMemoLength(const std::uint8_t* blockStart) const {
    if (std::memcmp(blockStart, kDbaseLengthSignature, sizeof kDbaseLengthSignature) != 0) return kNoLength;
    // The stored length counts the 8 header bytes; 7 means "no length" and smaller ones
    // cannot be right.
    const std::int64_t length = static_cast<std::int64_t>(bytes::le32(blockStart + 4)) - kValueHeaderBytes;
    if (length == -1) return kNoLength;
    return length < 0 ? kDamagedLength : length;
}

std::int64_t TFoxProMemoFile::DecideBlockLength() {
    const std::int64_t length = bytes::be16(Header() + kFoxProBlockLengthOffset);
    return length == 0 ? kDefaultBlockLength : length;
}

std::int64_t TFoxProMemoFile::StoredMemoLength(const std::uint8_t* blockStart) const {
    const std::uint32_t length = bytes::be32(blockStart + 4);
    return length == kFoxProNoLength ? kNoLength : static_cast<std::int64_t>(length);
}

void TDbfBlobStream::Seek(std::int64_t position) {
    position_ = std::clamp<std::int64_t>(position, 0, Size());
}

std::int64_t TDbfBlobStream::Read(void* buffer, std::int64_t count) {
    const std::int64_t n = std::clamp<std::int64_t>(count, 0, Size() - position_);
    if (n > 0) std::memcpy(buffer, data_.data() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
}

}  // namespace korvane
