#include "export/excel/shared_string_table.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "common/byte_order.h"
#include "export/excel/biff_record.h"

namespace korvane {
namespace {

void appendLe16(std::string& out, std::uint16_t value) {
    std::uint8_t b[2];
    bytes::putLe16(b, value);
    out.append(reinterpret_cast<const char*>(b), sizeof b);
}

void appendUnits(std::string& out, std::u16string_view units, bool compressed) {
    const std::size_t start = out.size();
    out.resize(start + units.size() * (compressed ? 1 : 2));
    auto* at = reinterpret_cast<std::uint8_t*>(out.data() + start);
    for (const char16_t c : units) {
        if (compressed) {
            *at++ = static_cast<std::uint8_t>(c);
        } else {
            bytes::putLe16(at, static_cast<std::uint16_t>(c));
            at += 2;
        }
    }
}

void appendHeader(std::string& out, std::uint16_t type, std::size_t size) {
    appendLe16(out, type);
    appendLe16(out, static_cast<std::uint16_t>(size));
}

}  // namespace

SharedStringTable::SharedStringTable(const std::string& spoolDirectory)
    : spool_(spoolDirectory), shared_(kSharedSlots) {
    current_.assign(kCountsSize, '\0');
}

void SharedStringTable::startRecord() {
    closeRecord();
    current_.clear();
}

void SharedStringTable::closeRecord() {
    const std::uint64_t recordSize = biff::kRecordHeaderSize + current_.size();
    if (!firstClosed_) {
        first_ = current_;
        firstClosed_ = true;
    } else {
        std::string header;
        appendHeader(header, biff::record::kContinue, current_.size());
        spool_.write(header);
        spool_.write(current_);
        spooled_ += recordSize;
    }
    currentRecordStart_ += recordSize;
}

void SharedStringTable::noteBucket() {
    if (strings_ % bucketStep_ != 0) return;
    if (buckets_.size() == kMaxBuckets) {
        // Too many buckets for one EXTSST record: keep every other one, twice as wide.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < buckets_.size(); i += 2) buckets_[kept++] = buckets_[i];
        buckets_.resize(kept);
        bucketStep_ *= 2;
        if (strings_ % bucketStep_ != 0) return;
    }
    const std::size_t offset = biff::kRecordHeaderSize + current_.size();
    buckets_.push_back({currentRecordStart_ + offset, static_cast<std::uint16_t>(offset)});
}

std::uint32_t SharedStringTable::add(std::u16string_view text) {
    if (finished_) throw std::logic_error("string added to a finished shared string table");
    if (text.size() > 0xFFFF) throw std::length_error("shared string longer than 65535 characters");
    ++references_;
    SharedSlot* slot = nullptr;
    std::size_t hash = 0;
    if (text.size() <= kMaxSharedLength) {
        hash = std::hash<std::u16string_view>{}(text);
        slot = &shared_[hash % kSharedSlots];
        if (slot->holds(hash, text)) return slot->index;
    }

    const bool compressed = biff::fitsCompressed(text);
    const std::size_t unitSize = compressed ? 1 : 2;
    // The count and flags of a string never split; at least one character goes with them.
    const std::size_t headerNeed = 3 + (text.empty() ? 0 : unitSize);
    if (current_.size() + headerNeed > biff::kMaxRecordData) startRecord();
    noteBucket();
    appendLe16(current_, static_cast<std::uint16_t>(text.size()));
    current_.push_back(compressed ? 0 : 1);
    std::u16string_view rest = text;
    while (!rest.empty()) {
        const std::size_t room = (biff::kMaxRecordData - current_.size()) / unitSize;
        if (room == 0) {
            // The characters go on in a CONTINUE record that starts with their flags.
            startRecord();
            current_.push_back(compressed ? 0 : 1);
            continue;
        }
        const std::size_t take = std::min(room, rest.size());
        appendUnits(current_, rest.substr(0, take), compressed);
        rest.remove_prefix(take);
    }

    const std::uint32_t index = strings_++;
    if (slot) {
        std::copy(text.begin(), text.end(), slot->text);
        slot->hash = hash;
        slot->length = static_cast<std::uint16_t>(text.size());
        slot->index = index;
        slot->used = true;
    }
    return index;
}

void SharedStringTable::finish() {
    if (finished_) return;
    closeRecord();
    bytes::putLe32(reinterpret_cast<std::uint8_t*>(first_.data()), references_);
    bytes::putLe32(reinterpret_cast<std::uint8_t*>(first_.data()) + 4, strings_);
    shared_.clear();
    shared_.shrink_to_fit();
    finished_ = true;
}

std::uint64_t SharedStringTable::size() const {
    return biff::kRecordHeaderSize + first_.size() + spooled_ + biff::kRecordHeaderSize + 2 +
           8 * buckets_.size();
}

std::string SharedStringTable::extSstRecord(std::uint64_t sstPosition) const {
    biff::Record record(biff::record::kExtSst);
    record.u16(static_cast<std::uint16_t>(bucketStep_));
    for (const Bucket& bucket : buckets_)
        record.u32(static_cast<std::uint32_t>(sstPosition + bucket.position))
            .u16(bucket.recordOffset)
            .u16(0);
    std::string out;
    record.appendTo(out);
    return out;
}

void SharedStringTable::writeTo(OutputFile& out, std::uint64_t sstPosition) {
    if (!finished_) throw std::logic_error("shared string table written before it was finished");
    std::string header;
    appendHeader(header, biff::record::kSst, first_.size());
    out.write(header);
    out.write(first_);
    spool_.copyTo(out, 0, spooled_);
    out.write(extSstRecord(sstPosition));
}

}  // namespace korvane
