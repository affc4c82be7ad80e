#include "export/excel/biff_record.h"

#include <cstring>
#include <stdexcept>

#include "common/byte_order.h"
#include "export/output_file.h"

namespace korvane::biff {

std::string bofRecord(std::uint16_t substream) {
    constexpr std::uint16_t kBiff8Version = 0x0600;
    Record record(record::kBof);
    record.u16(kBiff8Version).u16(substream).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x06);
    std::string out;
    record.appendTo(out);
    return out;
}

std::string eofRecord() {
    std::string out;
    Record(record::kEof).appendTo(out);
    return out;
}

bool fitsCompressed(std::u16string_view text) {
    // Four units at a time: most texts are long runs of Latin letters.
    constexpr std::uint64_t kHighBytes = 0xFF00FF00FF00FF00ull;
    std::size_t at = 0;
    for (; at + 4 <= text.size(); at += 4) {
        std::uint64_t units;
        std::memcpy(&units, text.data() + at, sizeof units);
        if (units & kHighBytes) return false;
    }
    for (; at < text.size(); ++at)
        if (text[at] > 0xFF) return false;
    return true;
}

Record& Record::u8(std::uint8_t value) {
    data_.push_back(static_cast<char>(value));
    return *this;
}

Record& Record::u16(std::uint16_t value) {
    std::uint8_t b[2];
    korvane::bytes::putLe16(b, value);
    data_.append(reinterpret_cast<const char*>(b), sizeof b);
    return *this;
}

Record& Record::u32(std::uint32_t value) {
    std::uint8_t b[4];
    korvane::bytes::putLe32(b, value);
    data_.append(reinterpret_cast<const char*>(b), sizeof b);
    return *this;
}

Record& Record::f64(double value) {
    std::uint8_t b[8];
    korvane::bytes::putLe64(b, bytes::bitsFromDouble(value));
    data_.append(reinterpret_cast<const char*>(b), sizeof b);
    return *this;
}

Record& Record::bytes(std::string_view data) {
    data_.append(data);
    return *this;
}

Record& Record::characters(std::u16string_view text, bool compressed) {
    for (const char16_t c : text) {
        if (compressed)
            u8(static_cast<std::uint8_t>(c));
        else
            u16(static_cast<std::uint16_t>(c));
    }
    return *this;
}

Record& Record::shortString(std::u16string_view text) {
    if (text.size() > 0xFF) throw std::length_error("BIFF string longer than 255 characters");
    const bool compressed = fitsCompressed(text);
    u8(static_cast<std::uint8_t>(text.size()));
    u8(compressed ? 0 : 1);
    return characters(text, compressed);
}

Record& Record::longString(std::u16string_view text) {
    if (text.size() > 0xFFFF) throw std::length_error("BIFF string longer than 65535 characters");
    const bool compressed = fitsCompressed(text);
    u16(static_cast<std::uint16_t>(text.size()));
    u8(compressed ? 0 : 1);
    return characters(text, compressed);
}

void Record::appendTo(std::string& out) const {
    if (data_.size() > kMaxRecordData) throw std::length_error("BIFF record too long");
    std::uint8_t header[kRecordHeaderSize];
    korvane::bytes::putLe16(header, type_);
    korvane::bytes::putLe16(header + 2, static_cast<std::uint16_t>(data_.size()));
    out.append(reinterpret_cast<const char*>(header), sizeof header);
    out.append(data_);
}

void Record::writeTo(OutputFile& out) const {
    if (data_.size() > kMaxRecordData) throw std::length_error("BIFF record too long");
    std::uint8_t header[kRecordHeaderSize];
    korvane::bytes::putLe16(header, type_);
    korvane::bytes::putLe16(header + 2, static_cast<std::uint16_t>(data_.size()));
    out.write(header, sizeof header);
    out.write(data_);
}

CellRecord::CellRecord(std::uint16_t type, std::uint16_t row, std::uint16_t column, std::uint16_t format) {
    korvane::bytes::putLe16(bytes_, type);
    korvane::bytes::putLe16(bytes_ + kRecordHeaderSize, row);
    korvane::bytes::putLe16(bytes_ + kRecordHeaderSize + 2, column);
    korvane::bytes::putLe16(bytes_ + kRecordHeaderSize + 4, format);
}

CellRecord& CellRecord::u32(std::uint32_t value) {
    if (size_ + 4 > sizeof bytes_) throw std::length_error("BIFF cell record too long");
    korvane::bytes::putLe32(bytes_ + size_, value);
    size_ += 4;
    return *this;
}

CellRecord& CellRecord::f64(double value) {
    if (size_ + 8 > sizeof bytes_) throw std::length_error("BIFF cell record too long");
    korvane::bytes::putLe64(bytes_ + size_, korvane::bytes::bitsFromDouble(value));
    size_ += 8;
    return *this;
}

void CellRecord::writeTo(OutputFile& out) {
    korvane::bytes::putLe16(bytes_ + 2, static_cast<std::uint16_t>(size_ - kRecordHeaderSize));
    out.write(bytes_, size_);
}

}  // namespace korvane::biff
