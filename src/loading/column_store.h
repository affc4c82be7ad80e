#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "loading/memory_storage.h"

namespace korvane {

// Fixed-width cells addressed by index, kept in segments that never move once allocated, so
// a growing column never copies its cells and never holds twice its size while growing.
// Segment k holds 64 cells for k = 0, 64 << (k - 1) cells for k = 1..10, and 65536 cells
// from k = 11 on: small tables stay small and large ones waste at most one segment.
class SegmentedCells {
public:
    explicit SegmentedCells(std::size_t cellWidth) : width_(cellWidth) {}

    std::uint8_t* cellForWrite(std::size_t index) {
        // Records are appended in order, so nearly every write lands in the segment of the
        // write before.
        const std::size_t offset = index - writeFirst_;
        if (offset < writeCount_) return writeBase_ + offset * width_;
        return cellForWriteInNewSegment(index);
    }
    // One past the last cell of the segment written last: cells up to there exist.
    std::size_t writeEnd() const { return writeFirst_ + writeCount_; }
    const std::uint8_t* cell(std::size_t index) const {
        const Position at = positionOf(index);
        return segments_[at.segment].get() + at.offset * width_;
    }
    std::size_t width() const { return width_; }
    void clear() {
        segments_.clear();
        recycle();
    }
    // Empties the cells but keeps their segments, zeroed again as they are written anew: a
    // table refilled chunk after chunk touches memory it already has instead of new pages.
    void recycle() {
        inUse_ = 0;
        writeFirst_ = writeCount_ = 0;
        writeBase_ = nullptr;
    }
    std::size_t bytes() const;
    // Copies the first count cells of source to the cells from at on, letting each segment of
    // source go once it is copied, and leaves source empty.
    void appendFrom(SegmentedCells& source, std::size_t at, std::size_t count);

private:
    struct Position {
        std::size_t segment;
        std::size_t offset;
    };
    static constexpr std::size_t kFirstShift = 6;   // 64 cells in segment 0
    static constexpr std::size_t kLargeShift = 16;  // 65536 cells per large segment
    static constexpr std::size_t kGeometricSegments = kLargeShift - kFirstShift;

    static Position positionOf(std::size_t index) {
        if (index >> kLargeShift)
            return {kGeometricSegments + (index >> kLargeShift), index & ((std::size_t{1} << kLargeShift) - 1)};
        const auto segment = static_cast<std::size_t>(std::bit_width(index >> kFirstShift));
        const std::size_t start = segment == 0 ? 0 : (std::size_t{1} << (kFirstShift + segment - 1));
        return {segment, index - start};
    }
    static std::size_t segmentCells(std::size_t segment);
    std::uint8_t* cellForWriteInNewSegment(std::size_t index);

    std::size_t width_;
    std::vector<std::unique_ptr<std::uint8_t[]>> segments_;
    std::size_t inUse_ = 0;  // segments zeroed or written since the last recycle
    // The segment written last: its first cell index, its cell count and its bytes.
    std::size_t writeFirst_ = 0;
    std::size_t writeCount_ = 0;
    std::uint8_t* writeBase_ = nullptr;
};

// Bump allocator for text and blob bytes: blocks are never moved or freed before clear(),
// so views into them stay valid for the table's life.
class ByteArena {
public:
    // Copies bytes into the arena; returns where they now live (nullptr for no bytes).
    const char* store(std::string_view bytes);
    // Copies bytes behind a 32-bit count of them (at most 2^32 - 1 bytes); returns a handle
    // (never 0) that at() turns into where the count now lives. Throws MemoryTableError when
    // the handles run out (tens of gigabytes in one arena).
    std::uint32_t storeCounted(std::string_view bytes);
    const char* at(std::uint32_t handle) const {
        return blocks_[(handle >> kHandleOffsetBits) - 1].bytes.get() +
               (static_cast<std::size_t>(handle & kHandleOffsetMask) << kHandleAlignBits);
    }
    // Gives back the most recent allocation when it is the given one (a value overwritten
    // while its record is still being appended).
    void releaseLast(const char* data, std::size_t length);
    void clear();
    // Empties the arena but keeps its blocks to be filled again in the same order.
    void recycle();
    std::size_t bytes() const { return reserved_; }
    // Takes the blocks source has filled after this arena's own (which takes no more bytes
    // into its last block) and leaves source empty; returns what source's handles grow by.
    std::uint32_t adopt(ByteArena& source);

private:
    // size contiguous bytes, in a new block when the current one has less room left.
    char* reserve(std::size_t size);

    static constexpr std::size_t kMinBlock = 64 * 1024;
    static constexpr std::size_t kMaxBlock = 1024 * 1024;
    // A handle: the block's number + 1 above the value's offset in it, counted in 8-byte
    // units (counted values start 8-byte aligned); a block holding a value larger than
    // kMaxBlock holds it alone, at offset 0.
    static constexpr unsigned kHandleAlignBits = 3;
    static constexpr unsigned kHandleOffsetBits = 17;  // kMaxBlock >> kHandleAlignBits units
    static constexpr std::uint32_t kHandleOffsetMask = (std::uint32_t{1} << kHandleOffsetBits) - 1;

    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t size;
    };
    std::vector<Block> blocks_;
    std::size_t inUse_ = 0;  // blocks filled since the last recycle; the last is the current one
    char* cursor_ = nullptr;
    std::size_t left_ = 0;
    std::size_t nextBlock_ = kMinBlock;
    std::size_t reserved_ = 0;
};

// The records holding a column's longest bytes and its smallest and largest number so far
// (kNoRecord before any): whoever shows the column sizes it from these few records instead of
// reading every one. A record dropped while it was being appended may still be named.
struct ColumnExtremes {
    static constexpr std::size_t kNoRecord = static_cast<std::size_t>(-1);
    std::size_t longest = kNoRecord;
    std::size_t smallest = kNoRecord;
    std::size_t largest = kNoRecord;
};

// The cells and null bits of one field. Values are written at any index up to one past the
// stored records (the record being appended) and read back with no allocation.
class ColumnStore {
public:
    // textSize: the string field's size (the most bytes a cell holds); ignored otherwise.
    // wholeDays: a date-time column whose values are all whole days (a date field), kept in
    // 32 bits a cell.
    ColumnStore(MemoryStorage storage, int textSize, bool wholeDays = false);

    MemoryStorage storage() const { return storage_; }

    // Makes index a record with no values. Cells never written are already that: they are
    // zero and their bits clear, so only a record that may have been written before (written
    // again: one appended again after it was dropped) is reset; the others only need their
    // storage to exist to be read. Returns the end of the records from index on that are
    // records with no values with their storage in place, as long as nothing is written past
    // index meanwhile.
    std::size_t startRecord(std::size_t index, bool writtenAgain) {
        if (writtenAgain) {
            setNull(index);
            return index + 1;
        }
        cells_.cellForWrite(index);
        present_.cellForWrite(index >> 6);
        return std::min(cells_.writeEnd(), present_.writeEnd() << 6);
    }
    void setNull(std::size_t index);
    bool isNull(std::size_t index) const {
        const std::uint64_t word = loadWord(present_.cell(index >> 6));
        return ((word >> (index & 63)) & 1u) == 0;
    }
    // A blank: the cell shows the value written in it (a 0), but the field held none. Marks a
    // cell already written; writing it again, or setNull, takes the mark away.
    void markBlank(std::size_t index);
    bool isBlank(std::size_t index) const {
        const std::size_t word = index >> 6;
        return word < blank_.size() && ((blank_[word] >> (index & 63)) & 1u) != 0;
    }
    // Which of the 64 records from index & ~63 on hold a value (neither null nor blank), a bit
    // each: a reader walking the records in order asks once per 64 records instead of twice
    // per cell. Records 0 .. recordCount() - 1 only.
    std::uint64_t valueBits(std::size_t index) const {
        const std::size_t word = index >> 6;
        const std::uint64_t blank = word < blank_.size() ? blank_[word] : 0;
        return loadWord(present_.cell(word)) & ~blank;
    }

    void putInt32(std::size_t index, std::int32_t value) {
        putScalar(index, value);
        noteNumber(index, value);
    }
    void putInt64(std::size_t index, std::int64_t value) {
        putScalar(index, value);
        noteNumber(index, static_cast<double>(value));
    }
    [[gnu::always_inline]] void putDouble(std::size_t index, double value) {
        if (wholeDays_) {
            putScalar(index, static_cast<std::int32_t>(value));
        } else {
            putScalar(index, value);
        }
        noteNumber(index, value);
    }
    void putBool(std::size_t index, bool value) { putScalar(index, static_cast<std::uint8_t>(value)); }
    // Text and blob cells. A text longer than the field's size (a size counted in the bytes of
    // the table's code page, which grow when decoded into UTF-8) is kept whole.
    void putBytes(std::size_t index, std::string_view bytes) {
        std::uint8_t* cell = cellForWrite(index);
        if (!inlineText_ || bytes.size() > inlineCapacity_ || cell[0] == kSpilledText) {
            putBytesElsewhere(index, cell, bytes);
            return;
        }
        cell[0] = static_cast<std::uint8_t>(bytes.size());
        if (!bytes.empty()) std::memcpy(cell + 1, bytes.data(), bytes.size());
        noteLength(index, bytes.size());
        setPresentBit(index);
    }

    std::int32_t int32At(std::size_t index) const { return scalarAt<std::int32_t>(index); }
    std::int64_t int64At(std::size_t index) const { return scalarAt<std::int64_t>(index); }
    double doubleAt(std::size_t index) const {
        return wholeDays_ ? static_cast<double>(scalarAt<std::int32_t>(index)) : scalarAt<double>(index);
    }
    bool boolAt(std::size_t index) const { return scalarAt<std::uint8_t>(index) != 0; }
    std::string_view bytesAt(std::size_t index) const;

    // A block of the 64 records from first (a multiple of 64) on, for a reader walking the
    // records in order: their cells lie side by side in one segment, cellWidth() apart, and
    // their null bits in one word (a bit set for a record that is not null). Records that
    // exist only.
    static constexpr std::size_t kBlockRecords = 64;
    const std::uint8_t* blockCells(std::size_t first) const { return cells_.cell(first); }
    std::uint64_t blockPresentBits(std::size_t first) const { return loadWord(present_.cell(first >> 6)); }
    std::size_t cellWidth() const { return cells_.width(); }
    // What int64At, doubleAt, boolAt and bytesAt give, read from the record's cell.
    std::int64_t int64OfCell(const std::uint8_t* cell) const {
        return storage_ == MemoryStorage::Int32 ? valueOfCell<std::int32_t>(cell) : valueOfCell<std::int64_t>(cell);
    }
    double doubleOfCell(const std::uint8_t* cell) const {
        return wholeDays_ ? static_cast<double>(valueOfCell<std::int32_t>(cell)) : valueOfCell<double>(cell);
    }
    bool boolOfCell(const std::uint8_t* cell) const { return valueOfCell<std::uint8_t>(cell) != 0; }
    std::string_view bytesOfCell(const std::uint8_t* cell) const {
        if (inlineText_ && cell[0] != kSpilledText) return {reinterpret_cast<const char*>(cell + 1), cell[0]};
        return bytesElsewhere(cell);
    }

    void clear();
    // clear() that keeps the memory for the next records (see SegmentedCells::recycle).
    void recycle();
    // Puts the first count records of source, a column of the same field, in the records
    // from at on (at: the records this column stores) and leaves source empty; its memory
    // goes as it is taken over.
    void appendFrom(ColumnStore& source, std::size_t at, std::size_t count);
    std::size_t bytes() const {
        return cells_.bytes() + present_.bytes() + arena_.bytes() + blank_.capacity() * sizeof(std::uint64_t);
    }
    const ColumnExtremes& extremes() const { return extremes_; }
    // Whether every text stored so far is known to be ASCII, which reads alike in every code
    // page: whoever writes the column in another page need not look at its texts again.
    bool asciiOnly() const { return asciiOnly_; }
    void noteTextNotAscii() { asciiOnly_ = false; }

private:
    // Short strings live inside their cell behind a length byte; longer strings and blobs
    // keep a 32-bit arena handle in the cell and their length and bytes in the arena (a memo
    // column is mostly empty: its empty cells cost the handle alone). A text that outgrows its
    // inline cell (letters that take more bytes in UTF-8 than in the table) has the length
    // byte kSpilledText and an arena handle behind it.
    static constexpr int kInlineTextLimit = 32;
    static constexpr std::uint8_t kSpilledText = 0xFF;

    struct ArenaRef {
        const char* data;
        std::uint32_t length;
    };
    static constexpr std::size_t kArenaRefWidth = sizeof(std::uint32_t);
    static constexpr std::size_t kArenaCountWidth = sizeof(std::uint32_t);

    static std::uint64_t loadWord(const std::uint8_t* p) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }
    void setPresentBit(std::size_t index) {
        std::uint8_t* wordCell = present_.cellForWrite(index >> 6);
        const std::uint64_t word = loadWord(wordCell) | (std::uint64_t{1} << (index & 63));
        std::memcpy(wordCell, &word, sizeof word);
    }
    // putBytes for a text that is not kept inline, or that replaces one that was not.
    void putBytesElsewhere(std::size_t index, std::uint8_t* cell, std::string_view bytes);
    std::uint8_t* cellForWrite(std::size_t index) {
        if (!blank_.empty()) clearBlank(index);
        return cells_.cellForWrite(index);
    }
    void clearBlank(std::size_t index) {
        const std::size_t word = index >> 6;
        if (word < blank_.size()) blank_[word] &= ~(std::uint64_t{1} << (index & 63));
    }

    template <typename T>
    void putScalar(std::size_t index, T value) {
        std::memcpy(cellForWrite(index), &value, sizeof value);
        setPresentBit(index);
    }
    template <typename T>
    T scalarAt(std::size_t index) const {
        return valueOfCell<T>(cells_.cell(index));
    }
    template <typename T>
    static T valueOfCell(const std::uint8_t* cell) {
        T value;
        std::memcpy(&value, cell, sizeof value);
        return value;
    }
    // bytesOfCell of a value kept in the arena.
    std::string_view bytesElsewhere(const std::uint8_t* cell) const;
    void noteNumber(std::size_t index, double value) {
        if (extremes_.smallest == ColumnExtremes::kNoRecord || value < smallestValue_) {
            smallestValue_ = value;
            extremes_.smallest = index;
        }
        if (extremes_.largest == ColumnExtremes::kNoRecord || value > largestValue_) {
            largestValue_ = value;
            extremes_.largest = index;
        }
    }
    void noteLength(std::size_t index, std::size_t length) {
        if (extremes_.longest == ColumnExtremes::kNoRecord || length > longestLength_) {
            longestLength_ = length;
            extremes_.longest = index;
        }
    }
    ArenaRef arenaRefAt(const std::uint8_t* cell) const;
    // handle: the arena's count of a value's bytes, followed by them; 0 for none.
    void putArenaRef(std::uint8_t* cell, std::uint32_t handle);
    // Gives the arena bytes of the cell's value back when they were the last stored.
    void releaseArenaValue(const std::uint8_t* cell);

    static std::size_t cellWidth(MemoryStorage storage, bool inlineText, int textSize, bool wholeDays);
    void appendPresentBits(const ColumnStore& source, std::size_t at, std::size_t count);
    void appendBlankBits(const ColumnStore& source, std::size_t at, std::size_t count);
    void rebaseArenaHandles(std::size_t at, std::size_t count, std::uint32_t growth);
    void appendExtremes(const ColumnStore& source, std::size_t at);

    MemoryStorage storage_;
    bool inlineText_;
    std::size_t inlineCapacity_;  // the most bytes an inline text cell holds
    bool wholeDays_;
    SegmentedCells cells_;
    SegmentedCells present_;  // one 64-bit word per 64 records, a bit set for a value
    // One bit per record, a bit set for a blank; empty while the column has none (most have).
    std::vector<std::uint64_t> blank_;
    ByteArena arena_;
    ColumnExtremes extremes_;
    double smallestValue_ = 0;
    double largestValue_ = 0;
    std::size_t longestLength_ = 0;
    bool asciiOnly_ = true;
};

}  // namespace korvane
