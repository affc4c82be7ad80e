// Tables read in parts at once become one: the columns of each part are appended to the
// whole table's, their memory let go as it is taken over.
#include <algorithm>
#include <limits>

#include "loading/column_store.h"
#include "loading/loading_messages.h"
#include "loading/memory_table.h"

namespace korvane {

namespace {

std::uint64_t lowBits(std::size_t count) {
    return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

std::uint64_t readWord(const std::uint8_t* cell) {
    std::uint64_t word;
    std::memcpy(&word, cell, sizeof word);
    return word;
}

void writeWord(std::uint8_t* cell, std::uint64_t word) { std::memcpy(cell, &word, sizeof word); }

// Writes the bit words of count records, source(w) giving the bits of records 64w .. 64w + 63,
// into target's words (target(j) the word of records 64j ..) from record at on. The bits of
// target's records before at stay; those from at on are all source's.
template <typename SourceWord, typename TargetWord>
void appendBits(std::size_t at, std::size_t count, SourceWord source, TargetWord target) {
    const std::size_t shift = at & 63;
    const std::size_t first = at >> 6;
    std::uint64_t carried = readWord(target(first)) & lowBits(shift);
    const std::size_t words = (count + 63) / 64;
    for (std::size_t w = 0; w < words; ++w) {
        const std::uint64_t bits = source(w) & lowBits(count - w * 64);
        writeWord(target(first + w), carried | (bits << shift));
        carried = shift == 0 ? 0 : bits >> (64 - shift);
    }
    if (shift != 0) writeWord(target(first + words), carried);
}

}  // namespace

void SegmentedCells::appendFrom(SegmentedCells& source, std::size_t at, std::size_t count) {
    std::size_t from = 0;
    while (from < count) {
        const Position in = positionOf(from);
        std::uint8_t* target = cellForWrite(at + from);
        const std::size_t targetLeft = writeFirst_ + writeCount_ - (at + from);
        const std::size_t run = std::min({segmentCells(in.segment) - in.offset, targetLeft, count - from});
        if (in.segment < source.segments_.size() && source.segments_[in.segment]) {
            std::memcpy(target, source.segments_[in.segment].get() + in.offset * width_, run * width_);
            // A copied segment goes at once: the parts and the whole never hold a column twice.
            if (in.offset + run == segmentCells(in.segment)) source.segments_[in.segment].reset();
        } else {
            std::memset(target, 0, run * width_);
        }
        from += run;
    }
    source.clear();
}

std::uint32_t ByteArena::adopt(ByteArena& source) {
    // Blocks kept for refilling would take handles the adopted blocks need.
    for (std::size_t b = inUse_; b < blocks_.size(); ++b) reserved_ -= blocks_[b].size;
    blocks_.resize(inUse_);
    const std::size_t base = blocks_.size();
    if (source.inUse_ == 0) {
        source.clear();
        return 0;
    }
    if (base + source.inUse_ > (std::numeric_limits<std::uint32_t>::max() >> kHandleOffsetBits)) {
        throw MemoryTableError(loading_messages::kOutOfMemory);
    }
    for (std::size_t b = 0; b < source.inUse_; ++b) {
        reserved_ += source.blocks_[b].size;
        blocks_.push_back(std::move(source.blocks_[b]));
    }
    inUse_ = blocks_.size();
    cursor_ = source.cursor_;
    left_ = source.left_;
    nextBlock_ = std::max(nextBlock_, source.nextBlock_);
    source.clear();
    return static_cast<std::uint32_t>(base << kHandleOffsetBits);
}

void ColumnStore::appendFrom(ColumnStore& source, std::size_t at, std::size_t count) {
    const bool arenaCells = storage_ == MemoryStorage::Text || storage_ == MemoryStorage::Blob;
    const std::uint32_t growth = arenaCells ? arena_.adopt(source.arena_) : 0;
    appendPresentBits(source, at, count);
    appendBlankBits(source, at, count);
    appendExtremes(source, at);
    asciiOnly_ = asciiOnly_ && source.asciiOnly_;
    cells_.appendFrom(source.cells_, at, count);
    if (growth != 0) rebaseArenaHandles(at, count, growth);
    source.clear();
    std::vector<std::uint64_t>().swap(source.blank_);
}

void ColumnStore::appendPresentBits(const ColumnStore& source, std::size_t at, std::size_t count) {
    if (count == 0) return;
    appendBits(
        at, count, [&](std::size_t w) { return readWord(source.present_.cell(w)); },
        [&](std::size_t j) { return present_.cellForWrite(j); });
}

void ColumnStore::appendBlankBits(const ColumnStore& source, std::size_t at, std::size_t count) {
    if (blank_.empty() && source.blank_.empty()) return;
    blank_.resize((at + count) / 64 + 2, 0);
    appendBits(
        at, count,
        [&](std::size_t w) { return w < source.blank_.size() ? source.blank_[w] : std::uint64_t{0}; },
        [&](std::size_t j) { return reinterpret_cast<std::uint8_t*>(&blank_[j]); });
}

// The handles of the adopted arena's values name its blocks after this arena's own.
void ColumnStore::rebaseArenaHandles(std::size_t at, std::size_t count, std::uint32_t growth) {
    const std::size_t handleAt = inlineText_ ? 1 : 0;
    for (std::size_t index = at; index < at + count; ++index) {
        std::uint8_t* cell = cells_.cellForWrite(index);
        if (inlineText_ && cell[0] != kSpilledText) continue;
        std::uint32_t handle;
        std::memcpy(&handle, cell + handleAt, sizeof handle);
        if (handle != 0) putArenaRef(cell + handleAt, handle + growth);
    }
}

// The earliest record keeps an extreme it shares, as a read of the whole table gives it.
void ColumnStore::appendExtremes(const ColumnStore& source, std::size_t at) {
    const ColumnExtremes& theirs = source.extremes_;
    constexpr std::size_t kNone = ColumnExtremes::kNoRecord;
    if (theirs.longest != kNone && (extremes_.longest == kNone || source.longestLength_ > longestLength_)) {
        longestLength_ = source.longestLength_;
        extremes_.longest = at + theirs.longest;
    }
    if (theirs.smallest != kNone && (extremes_.smallest == kNone || source.smallestValue_ < smallestValue_)) {
        smallestValue_ = source.smallestValue_;
        extremes_.smallest = at + theirs.smallest;
    }
    if (theirs.largest != kNone && (extremes_.largest == kNone || source.largestValue_ > largestValue_)) {
        largestValue_ = source.largestValue_;
        extremes_.largest = at + theirs.largest;
    }
}

void MemoryTable::appendRecordsFrom(MemoryTable& source) {
    if (!active() || !source.active()) throw MemoryTableError(loading_messages::kDataSetClosed);
    if (state_ == DataSetState::Insert || source.state_ == DataSetState::Insert)
        throw MemoryTableError(loading_messages::kDataSetOpen);
    if (source.fieldCount() != fieldCount()) throw MemoryTableError(loading_messages::kFieldIndexOutOfRange);
    for (std::size_t f = 0; f < fields_.size(); ++f) {
        if (fields_[f]->storage_ != source.fields_[f]->storage_)
            throw MemoryTableError(loading_messages::kFieldIndexOutOfRange);
    }
    for (std::size_t f = 0; f < fields_.size(); ++f) {
        MemoryField& mine = *fields_[f];
        MemoryField& theirs = *source.fields_[f];
        if (mine.column_ && theirs.column_) mine.column_->appendFrom(*theirs.column_, recordCount_, source.recordCount_);
        // A read sets the tag of the last picture kind it met.
        if (theirs.tag != 0) mine.tag = theirs.tag;
    }
    recordCount_ += source.recordCount_;
    // The columns' storage moved: the next record is started anew in each (the records past
    // the appended ones hold nothing).
    startedEnd_ = 0;
    droppedPending_ = false;
    source.droppedRecords_ += source.recordCount_;
    source.recordCount_ = 0;
    source.startedEnd_ = 0;
    source.droppedPending_ = false;
    source.cursor_ = 0;
}

}  // namespace korvane
