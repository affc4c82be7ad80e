#include "support/paradox_table_builder.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "common/byte_order.h"
#include "common/date_time.h"

namespace korvane::test {

Bytes hex(const std::string& value) {
    Bytes out;
    int high = -1;
    for (const char c : value) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        const int nibble = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10;
        if (high < 0) {
            high = nibble;
        } else {
            out.push_back(static_cast<std::uint8_t>(high * 16 + nibble));
            high = -1;
        }
    }
    return out;
}

Bytes text(const std::string& value) { return Bytes(value.begin(), value.end()); }

Bytes longValue(std::int32_t v) {
    Bytes out(4);
    bytes::putBe32(out.data(), static_cast<std::uint32_t>(v) ^ 0x80000000u);
    return out;
}

Bytes shortValue(std::int16_t v) {
    Bytes out(2);
    bytes::putBe16(out.data(), static_cast<std::uint16_t>(static_cast<std::uint16_t>(v) ^ 0x8000u));
    return out;
}

Bytes numberValue(double v) {
    std::uint64_t bits = bytes::bitsFromDouble(v);
    bits = v >= 0 ? bits | 0x8000000000000000ull : ~bits;
    Bytes out(8);
    bytes::putBe64(out.data(), bits);
    return out;
}

Bytes dateValue(int year, int month, int day) {
    // A Paradox date counts its days from 0001-01-01: 693,594 more than the program's day numbers.
    return longValue(static_cast<std::int32_t>(encodeDate(year, month, day)) + 693594);
}

Bytes timeValue(int hour, int minute, int milliseconds) { return longValue((hour * 60 + minute) * 60000 + milliseconds); }

Bytes repeat(std::uint8_t value, std::size_t count) { return Bytes(count, value); }

Bytes blobField(std::size_t headSize, const Bytes& head, std::uint32_t blockWord, std::int32_t length,
                std::uint16_t modification) {
    Bytes out(headSize + 10, 0);
    for (std::size_t i = 0; i < head.size() && i < headSize; ++i) out[i] = head[i];
    bytes::putLe32(out.data() + headSize, blockWord);
    bytes::putLe32(out.data() + headSize + 4, static_cast<std::uint32_t>(length));
    bytes::putLe16(out.data() + headSize + 8, modification);
    return out;
}

// ---- Table file --------------------------------------------------------------------------

std::size_t ParadoxTableBuilder::dataSizeOf(const FieldLayout& field) const {
    return field.typeCode == kBcd ? 17 : field.sizeByte;
}

std::uint16_t ParadoxTableBuilder::effectiveRecordSize() const {
    if (recordSize_) return *recordSize_;
    std::size_t total = 0;
    for (const FieldLayout& field : fields_) total += dataSizeOf(field);
    return static_cast<std::uint16_t>(total);
}

Bytes ParadoxTableBuilder::record(const std::vector<Bytes>& values) const {
    Bytes out(effectiveRecordSize(), 0);
    std::size_t offset = 0;
    for (std::size_t i = 0; i < fields_.size() && i < values.size(); ++i) {
        const std::size_t size = dataSizeOf(fields_[i]);
        for (std::size_t b = 0; b < values[i].size() && b < size && offset + b < out.size(); ++b)
            out[offset + b] = values[i][b];
        offset += size;
    }
    return out;
}

ParadoxTableBuilder& ParadoxTableBuilder::page(const std::vector<std::vector<Bytes>>& records) {
    PageLayout layout;
    for (const auto& values : records) layout.records.push_back(record(values));
    pages_.push_back(std::move(layout));
    return *this;
}

Bytes ParadoxTableBuilder::build() const {
    Bytes header(headerSize_, 0);
    auto put8 = [&](std::size_t at, std::uint8_t v) {
        if (at >= header.size()) throw std::length_error("table header too small for its contents");
        header[at] = v;
    };
    auto put16 = [&](std::size_t at, std::uint16_t v) { put8(at, v & 0xFF); put8(at + 1, v >> 8); };
    auto put32 = [&](std::size_t at, std::uint32_t v) { put16(at, v & 0xFFFF); put16(at + 2, v >> 16); };

    put16(0, effectiveRecordSize());
    put16(2, headerSize_);
    put8(4, fileType_);
    put8(5, pageSizeByte_);
    put8(33, fieldCountByte_ ? *fieldCountByte_ : static_cast<std::uint8_t>(fields_.size()));
    put32(37, protection1_);
    put8(57, fileVersion_);
    const bool oldLevel = fileVersion_ == 3 || fileVersion_ == 4;
    if (!oldLevel) put32(92, protection2_);
    const std::size_t tableStart = oldLevel ? 88 : 120;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        put8(tableStart + 2 * i, fields_[i].typeCode);
        put8(tableStart + 2 * i + 1, fields_[i].sizeByte);
    }
    std::size_t at = tableStart + fields_.size() * 6 + 4 + (fileVersion_ == 12 ? 261 : 79);
    for (const FieldLayout& field : fields_) {
        for (const char c : field.name) put8(at++, static_cast<std::uint8_t>(c));
        put8(at++, 0);
    }

    Bytes file = header;
    const std::size_t recordSize = effectiveRecordSize();
    for (const PageLayout& layout : pages_) {
        Bytes block(pageSize(), 0);
        const auto lastOffset = layout.lastRecordOffset
                                    ? *layout.lastRecordOffset
                                    : static_cast<std::int16_t>((static_cast<int>(layout.records.size()) - 1) *
                                                                static_cast<int>(recordSize));
        bytes::putLe16(block.data() + 4, static_cast<std::uint16_t>(lastOffset));
        std::size_t offset = 6;
        for (const Bytes& rec : layout.records) {
            for (std::size_t b = 0; b < rec.size() && offset + b < block.size(); ++b) block[offset + b] = rec[b];
            offset += recordSize;
        }
        file.insert(file.end(), block.begin(), block.end());
    }
    file.insert(file.end(), trailing_, 0);
    return file;
}

std::string ParadoxTableBuilder::write(const std::string& path) const {
    writeFile(path, build());
    return path;
}

// ---- Blob file -----------------------------------------------------------------------------

namespace {
constexpr std::size_t kUnit = 4096;
}

ParadoxBlobFileBuilder::ParadoxBlobFileBuilder() : file_(kUnit, 0) { header(0, 1); }

ParadoxBlobFileBuilder& ParadoxBlobFileBuilder::header(std::uint8_t blockType, std::uint16_t units) {
    file_[0] = blockType;
    bytes::putLe16(file_.data() + 1, units);
    return *this;
}

std::uint32_t ParadoxBlobFileBuilder::addSingleBlob(const SingleBlob& blob) {
    const std::size_t start = file_.size();
    const std::size_t needed = (9 + blob.contents.size() + kUnit - 1) / kUnit;
    const std::uint16_t units = blob.units ? *blob.units : static_cast<std::uint16_t>(needed);
    file_.resize(start + std::max<std::size_t>(needed, 1) * kUnit, 0);
    std::uint8_t* block = file_.data() + start;
    block[0] = blob.blockType;
    bytes::putLe16(block + 1, units);
    const std::int32_t length = blob.storedLength ? *blob.storedLength : static_cast<std::int32_t>(blob.contents.size());
    bytes::putLe32(block + 3, static_cast<std::uint32_t>(length));
    bytes::putLe16(block + 7, blob.modification);
    std::copy(blob.contents.begin(), blob.contents.end(), block + 9);
    return static_cast<std::uint32_t>(start) | 0xFF;
}

std::uint32_t ParadoxBlobFileBuilder::addSuballocatedBlock(const std::vector<SubBlob>& blobs,
                                                           std::uint8_t blockType, std::uint8_t units) {
    const std::size_t start = file_.size();
    file_.resize(start + kUnit, 0);
    std::uint8_t* block = file_.data() + start;
    block[0] = blockType;
    block[1] = units;
    std::size_t nextUnit = (12 + 5 * 64 + 15) / 16;
    for (std::size_t i = 0; i < blobs.size(); ++i) {
        const SubBlob& blob = blobs[i];
        const std::size_t size = blob.contents.size();
        const std::size_t lengthUnits = size == 0 ? 0 : (size + 15) / 16;
        std::uint8_t* entry = block + 12 + 5 * i;
        entry[0] = static_cast<std::uint8_t>(nextUnit);
        entry[1] = blob.lengthUnits ? *blob.lengthUnits : static_cast<std::uint8_t>(lengthUnits);
        bytes::putLe16(entry + 2, blob.modification);
        entry[4] = blob.lastUnitBytes ? *blob.lastUnitBytes
                                      : static_cast<std::uint8_t>(size == 0 ? 0 : size - (lengthUnits - 1) * 16);
        if (nextUnit * 16 + size > kUnit) throw std::length_error("suballocated blobs do not fit their block");
        std::copy(blob.contents.begin(), blob.contents.end(), block + nextUnit * 16);
        nextUnit += std::max<std::size_t>(lengthUnits, 1);
    }
    return static_cast<std::uint32_t>(start);
}

Bytes ParadoxBlobFileBuilder::build() const {
    Bytes out = file_;
    out.insert(out.end(), trailing_, 0);
    return out;
}

std::string ParadoxBlobFileBuilder::write(const std::string& path) const {
    writeFile(path, build());
    return path;
}

}  // namespace korvane::test
