#include "loading/column_store.h"

#include <algorithm>
#include <limits>

#include "loading/loading_messages.h"

namespace korvane {

// ---- SegmentedCells ----

std::size_t SegmentedCells::segmentCells(std::size_t segment) {
    if (segment == 0) return std::size_t{1} << kFirstShift;
    if (segment <= kGeometricSegments) return std::size_t{1} << (kFirstShift + segment - 1);
    return std::size_t{1} << kLargeShift;
}

std::uint8_t* SegmentedCells::cellForWriteInNewSegment(std::size_t index) {
    const Position at = positionOf(index);
    for (; inUse_ <= at.segment; ++inUse_) {
        const std::size_t cells = segmentCells(inUse_);
        if (inUse_ < segments_.size()) {
            std::memset(segments_[inUse_].get(), 0, cells * width_);
        } else {
            segments_.push_back(std::make_unique<std::uint8_t[]>(cells * width_));  // zeroed
        }
    }
    writeFirst_ = index - at.offset;
    writeCount_ = segmentCells(at.segment);
    writeBase_ = segments_[at.segment].get();
    return writeBase_ + at.offset * width_;
}

std::size_t SegmentedCells::bytes() const {
    std::size_t total = 0;
    for (std::size_t s = 0; s < segments_.size(); ++s) total += segmentCells(s) * width_;
    return total;
}

// ---- ByteArena ----

char* ByteArena::reserve(std::size_t size) {
    if (size > left_) {
        if (inUse_ < blocks_.size() && blocks_[inUse_].size >= size) {
            // A kept block, in its turn: handles keep naming blocks by their place.
            left_ = blocks_[inUse_].size;
        } else {
            // Kept blocks too small for this value are given up with all after them.
            for (std::size_t b = inUse_; b < blocks_.size(); ++b) reserved_ -= blocks_[b].size;
            blocks_.resize(inUse_);
            const std::size_t blockSize = std::max(nextBlock_, size);
            blocks_.push_back({std::make_unique_for_overwrite<char[]>(blockSize), blockSize});
            left_ = blockSize;
            reserved_ += blockSize;
            nextBlock_ = std::min(nextBlock_ * 2, kMaxBlock);
        }
        cursor_ = blocks_[inUse_].bytes.get();
        ++inUse_;
    }
    char* at = cursor_;
    cursor_ += size;
    left_ -= size;
    return at;
}

const char* ByteArena::store(std::string_view bytes) {
    if (bytes.empty()) return nullptr;
    char* at = reserve(bytes.size());
    std::memcpy(at, bytes.data(), bytes.size());
    return at;
}

std::uint32_t ByteArena::storeCounted(std::string_view bytes) {
    const auto count = static_cast<std::uint32_t>(bytes.size());
    constexpr std::size_t kAlign = std::size_t{1} << kHandleAlignBits;
    const std::size_t padding = (kAlign - reinterpret_cast<std::uintptr_t>(cursor_) % kAlign) % kAlign;
    if (padding <= left_) {
        cursor_ += padding;
        left_ -= padding;
    }
    char* at = reserve(sizeof count + bytes.size());  // a new block starts aligned
    std::memcpy(at, &count, sizeof count);
    if (!bytes.empty()) std::memcpy(at + sizeof count, bytes.data(), bytes.size());
    const std::size_t block = inUse_;  // counted from 1
    const auto offset = static_cast<std::size_t>(at - blocks_[inUse_ - 1].bytes.get()) >> kHandleAlignBits;
    if (block > (std::numeric_limits<std::uint32_t>::max() >> kHandleOffsetBits) || offset > kHandleOffsetMask) {
        releaseLast(at, sizeof count + bytes.size());
        throw MemoryTableError(loading_messages::kOutOfMemory);
    }
    return static_cast<std::uint32_t>(block << kHandleOffsetBits) | static_cast<std::uint32_t>(offset);
}

void ByteArena::releaseLast(const char* data, std::size_t length) {
    if (data != nullptr && data + length == cursor_) {
        cursor_ -= length;
        left_ += length;
    }
}

void ByteArena::clear() {
    blocks_.clear();
    inUse_ = 0;
    cursor_ = nullptr;
    left_ = 0;
    nextBlock_ = kMinBlock;
    reserved_ = 0;
}

void ByteArena::recycle() {
    inUse_ = 0;
    cursor_ = nullptr;
    left_ = 0;
}

// ---- ColumnStore ----

std::size_t ColumnStore::cellWidth(MemoryStorage storage, bool inlineText, int textSize, bool wholeDays) {
    switch (storage) {
        case MemoryStorage::RecordNumber: return 1;
        case MemoryStorage::Int32: return sizeof(std::int32_t);
        case MemoryStorage::Int64: return sizeof(std::int64_t);
        case MemoryStorage::Float64: return sizeof(double);
        case MemoryStorage::DateTime: return wholeDays ? sizeof(std::int32_t) : sizeof(double);
        case MemoryStorage::Boolean: return 1;
        case MemoryStorage::Text:
            return inlineText ? 1 + std::max(static_cast<std::size_t>(textSize), kArenaRefWidth) : kArenaRefWidth;
        case MemoryStorage::Blob: return kArenaRefWidth;
    }
    return 1;
}

ColumnStore::ColumnStore(MemoryStorage storage, int textSize, bool wholeDays)
    : storage_(storage),
      inlineText_(storage == MemoryStorage::Text && textSize > 0 && textSize <= kInlineTextLimit),
      inlineCapacity_(inlineText_ ? static_cast<std::size_t>(textSize) : 0),
      wholeDays_(storage == MemoryStorage::DateTime && wholeDays),
      cells_(cellWidth(storage, inlineText_, textSize, wholeDays_)),
      present_(sizeof(std::uint64_t)) {}

void ColumnStore::setNull(std::size_t index) {
    std::uint8_t* cell = cellForWrite(index);
    if (storage_ == MemoryStorage::Text || storage_ == MemoryStorage::Blob) {
        // An earlier value of the record being appended gives its arena bytes back.
        if (!inlineText_) {
            releaseArenaValue(cell);
            putArenaRef(cell, 0);
        } else {
            if (cell[0] == kSpilledText) releaseArenaValue(cell + 1);
            cell[0] = 0;
        }
    } else {
        std::memset(cell, 0, cellWidth(storage_, inlineText_, 0, wholeDays_));
    }
    std::uint8_t* wordCell = present_.cellForWrite(index >> 6);
    const std::uint64_t word = loadWord(wordCell) & ~(std::uint64_t{1} << (index & 63));
    std::memcpy(wordCell, &word, sizeof word);
}

void ColumnStore::markBlank(std::size_t index) {
    const std::size_t word = index >> 6;
    if (word >= blank_.size()) blank_.resize(word + 1, 0);
    blank_[word] |= std::uint64_t{1} << (index & 63);
}

ColumnStore::ArenaRef ColumnStore::arenaRefAt(const std::uint8_t* cell) const {
    std::uint32_t handle;
    std::memcpy(&handle, cell, sizeof handle);
    if (handle == 0) return {nullptr, 0};
    const char* counted = arena_.at(handle);
    std::uint32_t length;
    std::memcpy(&length, counted, sizeof length);
    return {counted + kArenaCountWidth, length};
}

void ColumnStore::putArenaRef(std::uint8_t* cell, std::uint32_t handle) { std::memcpy(cell, &handle, sizeof handle); }

void ColumnStore::releaseArenaValue(const std::uint8_t* cell) {
    const ArenaRef old = arenaRefAt(cell);
    if (old.data != nullptr) arena_.releaseLast(old.data - kArenaCountWidth, kArenaCountWidth + old.length);
}

void ColumnStore::putBytesElsewhere(std::size_t index, std::uint8_t* cell, std::string_view bytes) {
    if (inlineText_) {
        if (cell[0] == kSpilledText) releaseArenaValue(cell + 1);
        if (bytes.size() <= inlineCapacity_) {
            cell[0] = static_cast<std::uint8_t>(bytes.size());
            if (!bytes.empty()) std::memcpy(cell + 1, bytes.data(), bytes.size());
        } else {
            cell[0] = kSpilledText;
            putArenaRef(cell + 1, arena_.storeCounted(bytes));
        }
    } else {
        releaseArenaValue(cell);
        // Blob contents come from 32-bit lengths in both file formats.
        const std::size_t length =
            std::min<std::size_t>(bytes.size(), std::numeric_limits<std::uint32_t>::max());
        putArenaRef(cell, length == 0 ? 0 : arena_.storeCounted(bytes.substr(0, length)));
    }
    noteLength(index, bytes.size());
    setPresentBit(index);
}

std::string_view ColumnStore::bytesAt(std::size_t index) const { return bytesOfCell(cells_.cell(index)); }

std::string_view ColumnStore::bytesElsewhere(const std::uint8_t* cell) const {
    const ArenaRef ref = arenaRefAt(inlineText_ ? cell + 1 : cell);
    return {ref.data, ref.length};
}

void ColumnStore::clear() {
    cells_.clear();
    present_.clear();
    arena_.clear();
    recycle();
}

void ColumnStore::recycle() {
    blank_.clear();
    cells_.recycle();
    present_.recycle();
    arena_.recycle();
    extremes_ = {};
    longestLength_ = 0;
    asciiOnly_ = true;
}

}  // namespace korvane
