#include "dbase/dbf_memo.h"

#include <algorithm>
#include <cstring>

#include "common/byte_order.h"

namespace korvane {

namespace {

constexpr std::uint8_t kEndOfText = 0x1A;
// Terminator-form values longer than a block are read on in chunks of at most this many bytes.
constexpr std::int64_t kScanChunk = 64 * 1024;
// The bytes read at once for values that are read through the window.
constexpr std::int64_t kWindowBytes = 64 * 1024;
// Offsets in a memo file's header.
constexpr std::size_t kDbaseBlockLengthOffset = 20;
constexpr std::size_t kFoxProBlockLengthOffset = 6;
constexpr std::int64_t kDefaultBlockLength = 512;
// A value's own header in its first block: dBase FF FF 08 00 + length, FoxPro type + length.
constexpr std::int64_t kValueHeaderBytes = 8;
const std::uint8_t kDbaseLengthSignature[4] = {0xFF, 0xFF, 0x08, 0x00};
constexpr std::uint32_t kFoxProNoLength = 0xFFFFFFFFu;

}  // namespace

DbfMemoFile::DbfMemoFile(TableVersion version) : version_(version) {}

void DbfMemoFile::open() {
    if (active()) return;
    windowFilled_ = 0;
    setPagesAfterHeader(false);
    PagedFile::open();
    setHeaderLength(kHeaderBytes);
    blockLength_ = decideBlockLength();
    setRecordLength(blockLength_);
}

void DbfMemoFile::readMemo(std::int64_t block, std::string& dest) {
    dest.clear();
    if (block <= 0 || blockLength_ <= 0 || !active()) return;
    const std::int64_t start = block * blockLength_;
    // The length taken at the open serves until a value seems to lie beyond it; only then is
    // the file asked again, in case it has grown since.
    if (start >= fileLength() && start >= currentFileLength()) return;

    // The value's first block comes with its 8-byte header in one read. Bytes past the file's
    // end read as zero for the header.
    const std::int64_t first = std::max(blockLength_, kValueHeaderBytes);
    ensureScratch(first);
    const std::int64_t got = readThroughWindow(scratch_.data(), first, start);
    if (got < kValueHeaderBytes)
        std::fill(scratch_.begin() + got, scratch_.begin() + kValueHeaderBytes, std::uint8_t{0});
    const std::int64_t length = storedMemoLength(scratch_.data());
    if (length == kNoLength) {
        readTerminatorForm(start, got, dest);
    } else if (length >= 0) {
        // Blocks are consecutive, so a value (and its 8-byte header) may span blocks of any
        // length, even blocks shorter than the header.
        readLengthForm(start + kValueHeaderBytes, length, std::max<std::int64_t>(got - kValueHeaderBytes, 0), dest);
    }
}

void DbfMemoFile::ensureScratch(std::int64_t size) {
    // Grown only, never shrunk, so the bytes are zero-filled once, not on every value.
    if (static_cast<std::int64_t>(scratch_.size()) < size) scratch_.resize(static_cast<std::size_t>(size));
}

std::int64_t DbfMemoFile::readThroughWindow(std::uint8_t* buffer, std::int64_t length, std::int64_t offset) {
    if (length <= 0 || offset < 0) return 0;
    if (length > kWindowBytes) return readRange(buffer, length, offset);
    const bool inside = offset >= windowStart_ && offset + length <= windowStart_ + windowFilled_;
    if (!inside) {
        window_.resize(static_cast<std::size_t>(kWindowBytes));
        windowStart_ = offset;
        windowFilled_ = 0;  // stays empty if the read throws
        windowFilled_ = readRange(window_.data(), kWindowBytes, offset);
    }
    const std::int64_t available = std::clamp<std::int64_t>(windowStart_ + windowFilled_ - offset, 0, length);
    std::memcpy(buffer, window_.data() + (offset - windowStart_), static_cast<std::size_t>(available));
    return available;
}

void DbfMemoFile::readLengthForm(std::int64_t valueStart, std::int64_t length, std::int64_t inScratch,
                                 std::string& dest) {
    // The bytes already read with the first block are taken from there.
    const std::int64_t head = std::min(length, inScratch);
    dest.assign(reinterpret_cast<const char*>(scratch_.data()) + kValueHeaderBytes, static_cast<std::size_t>(head));
    if (head == length) return;
    // A stored length beyond the file is cut where the file ends.
    std::int64_t available = std::max<std::int64_t>(fileLength() - valueStart, 0);
    if (available < length) available = std::max<std::int64_t>(currentFileLength() - valueStart, 0);
    const std::int64_t wanted = std::max(std::min(length, available), head);
    dest.resize(static_cast<std::size_t>(wanted));
    const std::int64_t got = readThroughWindow(reinterpret_cast<std::uint8_t*>(dest.data()) + head,
                                               wanted - head, valueStart + head);
    dest.resize(static_cast<std::size_t>(head + got));
}

void DbfMemoFile::readTerminatorForm(std::int64_t valueStart, std::int64_t inScratch, std::string& dest) {
    // The value ends at the first 0x1A followed by 0x1A or 0x00, wherever it lies (also
    // across block boundaries), or at the end of the file. Most values fit the first block,
    // already read; longer ones are read on in chunks that double up to kScanChunk.
    std::int64_t size = inScratch;
    std::int64_t scanFrom = 0;
    std::int64_t chunk = std::max(blockLength_, kValueHeaderBytes);
    for (;;) {
        for (std::int64_t p = scanFrom; p + 1 < size; ++p) {
            // The next 0x1A that has a byte after it.
            const auto* hit = static_cast<const std::uint8_t*>(
                std::memchr(scratch_.data() + p, kEndOfText, static_cast<std::size_t>(size - 1 - p)));
            if (hit == nullptr) break;
            p = hit - scratch_.data();
            const std::uint8_t next = scratch_[static_cast<std::size_t>(p + 1)];
            if (next == kEndOfText || next == 0) {
                dest.assign(reinterpret_cast<const char*>(scratch_.data()), static_cast<std::size_t>(p));
                return;
            }
        }
        scanFrom = size > 0 ? size - 1 : 0;
        chunk = std::min(chunk * 2, std::max(kScanChunk, blockLength_));
        ensureScratch(size + chunk);
        const std::int64_t got = readThroughWindow(scratch_.data() + size, chunk, valueStart + size);
        if (got == 0) break;
        size += got;
    }
    // A 0x1A that is the file's last byte still ends the value (it reads as followed by 0).
    if (size > 0 && scratch_[static_cast<std::size_t>(size - 1)] == kEndOfText) --size;
    dest.assign(reinterpret_cast<const char*>(scratch_.data()), static_cast<std::size_t>(size));
}

std::int64_t DbaseMemoFile::decideBlockLength() {
    // dBase III+ memo files have no block length field; a table whose language byte makes it
    // dBase IV may still come with one, which then reads 0 here.
    if (version() == TableVersion::DBase3) return kDefaultBlockLength;
    const std::int64_t length = bytes::le16(header() + kDbaseBlockLengthOffset);
    return length == 0 ? kDefaultBlockLength : length;
}

std::int64_t DbaseMemoFile::storedMemoLength(const std::uint8_t* blockStart) const {
    if (std::memcmp(blockStart, kDbaseLengthSignature, sizeof kDbaseLengthSignature) != 0) return kNoLength;
    // The stored length counts the 8 header bytes; 7 means "no length" and smaller ones
    // cannot be right.
    const std::int64_t length = static_cast<std::int64_t>(bytes::le32(blockStart + 4)) - kValueHeaderBytes;
    if (length == -1) return kNoLength;
    return length < 0 ? kDamagedLength : length;
}

std::int64_t FoxProMemoFile::decideBlockLength() {
    const std::int64_t length = bytes::be16(header() + kFoxProBlockLengthOffset);
    return length == 0 ? kDefaultBlockLength : length;
}

std::int64_t FoxProMemoFile::storedMemoLength(const std::uint8_t* blockStart) const {
    const std::uint32_t length = bytes::be32(blockStart + 4);
    return length == kFoxProNoLength ? kNoLength : static_cast<std::int64_t>(length);
}

void DbfBlobStream::seek(std::int64_t position) {
    position_ = std::clamp<std::int64_t>(position, 0, size());
}

std::int64_t DbfBlobStream::read(void* buffer, std::int64_t count) {
    const std::int64_t n = std::clamp<std::int64_t>(count, 0, size() - position_);
    if (n > 0) std::memcpy(buffer, data_.data() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
}

}  // namespace korvane
