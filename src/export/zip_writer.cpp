#include "export/zip_writer.h"

#include <array>

#include "common/byte_order.h"
#include "export/export_messages.h"
#include "export/output_file.h"

namespace korvane {
namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014B50;
constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint32_t kZip64EndSignature = 0x06064B50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr std::uint16_t kLocalExtraSize = 20;  // the 64-bit sizes, filled in when needed
constexpr std::uint16_t kVersionDeflate = 20;
constexpr std::uint16_t kVersionZip64 = 45;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kDosDate1980 = 0x0021;  // 1980-01-01, 00:00: the same bytes for the same content
constexpr std::uint16_t kTextFile = 1;
constexpr std::uint32_t kLimit32 = 0xFFFFFFFF;
constexpr std::uint16_t kLimit16 = 0xFFFF;

bool over32(std::uint64_t value) { return value >= kLimit32; }
std::uint32_t field32(std::uint64_t value) { return over32(value) ? kLimit32 : static_cast<std::uint32_t>(value); }

template <std::size_t N>
std::string_view asText(const std::array<std::uint8_t, N>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), N};
}

}  // namespace

ZipWriter::ZipWriter(OutputFile& out, int level, unsigned workers) : out_(out), deflate_(level, workers) {
    chunk_.reserve(kChunkSize + kChunkSize / 4);
}

void ZipWriter::beginEntry(const std::string& name, bool text) {
    if (open_) throw WriteError(export_messages::writeFailed(out_.fileName(), export_messages::kZipEntryOpen));
    Entry entry;
    entry.name = name;
    entry.offset = out_.position();
    entry.text = text;
    writeLocalHeader(entry);
    entries_.push_back(std::move(entry));
    deflate_.begin([this](std::string_view piece) { out_.write(piece); }, out_.fileName());
    chunk_.clear();
    open_ = true;
}

void ZipWriter::submitChunk() { deflate_.submit(chunk_); }

void ZipWriter::endEntry() {
    deflate_.finish(chunk_);
    Entry& entry = entries_.back();
    entry.crc = deflate_.crc();
    entry.compressed = deflate_.outputSize();
    entry.uncompressed = deflate_.inputSize();
    patchLocalHeader(entry);
    open_ = false;
}

void ZipWriter::addEntry(const std::string& name, std::string_view bytes, bool text) {
    beginEntry(name, text);
    chunk_.append(bytes);
    endEntry();
}

void ZipWriter::finish() {
    if (open_) throw WriteError(export_messages::writeFailed(out_.fileName(), export_messages::kZipEntryOpen));
    const std::uint64_t directoryOffset = out_.position();
    for (const Entry& entry : entries_) writeCentralHeader(entry);
    writeEnd(directoryOffset, out_.position() - directoryOffset);
}

void ZipWriter::writeLocalHeader(const Entry& entry) {
    std::array<std::uint8_t, kLocalHeaderSize> header{};
    bytes::putLe32(&header[0], kLocalHeaderSignature);
    bytes::putLe16(&header[4], kVersionZip64);
    bytes::putLe16(&header[8], kDeflated);
    bytes::putLe16(&header[12], kDosDate1980);
    bytes::putLe16(&header[26], static_cast<std::uint16_t>(entry.name.size()));
    bytes::putLe16(&header[28], kLocalExtraSize);
    std::array<std::uint8_t, kLocalExtraSize> extra{};
    bytes::putLe16(&extra[0], kZip64ExtraId);
    bytes::putLe16(&extra[2], kLocalExtraSize - 4);
    out_.write(asText(header));
    out_.write(entry.name);
    out_.write(asText(extra));
}

void ZipWriter::patchLocalHeader(const Entry& entry) {
    std::array<std::uint8_t, 12> sizes{};
    bytes::putLe32(&sizes[0], entry.crc);
    bytes::putLe32(&sizes[4], field32(entry.compressed));
    bytes::putLe32(&sizes[8], field32(entry.uncompressed));
    out_.overwrite(entry.offset + 14, asText(sizes));
    if (!over32(entry.compressed) && !over32(entry.uncompressed)) return;
    std::array<std::uint8_t, 16> large{};
    bytes::putLe64(&large[0], entry.uncompressed);
    bytes::putLe64(&large[8], entry.compressed);
    out_.overwrite(entry.offset + kLocalHeaderSize + entry.name.size() + 4, asText(large));
}

void ZipWriter::writeCentralHeader(const Entry& entry) {
    // The 64-bit extra holds, in this order, just the values too large for their fields.
    std::string extra;
    for (const std::uint64_t value : {entry.uncompressed, entry.compressed, entry.offset})
        if (over32(value)) {
            std::array<std::uint8_t, 8> field{};
            bytes::putLe64(field.data(), value);
            extra.append(asText(field));
        }
    if (!extra.empty()) {
        std::array<std::uint8_t, 4> head{};
        bytes::putLe16(&head[0], kZip64ExtraId);
        bytes::putLe16(&head[2], static_cast<std::uint16_t>(extra.size()));
        extra.insert(0, asText(head));
    }
    std::array<std::uint8_t, kCentralHeaderSize> header{};
    bytes::putLe32(&header[0], kCentralHeaderSignature);
    bytes::putLe16(&header[6], extra.empty() ? kVersionDeflate : kVersionZip64);
    bytes::putLe16(&header[10], kDeflated);
    bytes::putLe16(&header[14], kDosDate1980);
    bytes::putLe32(&header[16], entry.crc);
    bytes::putLe32(&header[20], field32(entry.compressed));
    bytes::putLe32(&header[24], field32(entry.uncompressed));
    bytes::putLe16(&header[28], static_cast<std::uint16_t>(entry.name.size()));
    bytes::putLe16(&header[30], static_cast<std::uint16_t>(extra.size()));
    bytes::putLe16(&header[36], entry.text ? kTextFile : 0);
    bytes::putLe32(&header[42], field32(entry.offset));
    out_.write(asText(header));
    out_.write(entry.name);
    out_.write(extra);
}

void ZipWriter::writeEnd(std::uint64_t directoryOffset, std::uint64_t directorySize) {
    const std::uint64_t count = entries_.size();
    if (count >= kLimit16 || over32(directoryOffset) || over32(directorySize)) {
        const std::uint64_t zip64End = out_.position();
        std::array<std::uint8_t, kZip64EndSize> record{};
        bytes::putLe32(&record[0], kZip64EndSignature);
        bytes::putLe64(&record[4], kZip64EndSize - 12);
        bytes::putLe16(&record[12], kVersionZip64);
        bytes::putLe16(&record[14], kVersionZip64);
        bytes::putLe64(&record[24], count);
        bytes::putLe64(&record[32], count);
        bytes::putLe64(&record[40], directorySize);
        bytes::putLe64(&record[48], directoryOffset);
        out_.write(asText(record));
        std::array<std::uint8_t, kZip64LocatorSize> locator{};
        bytes::putLe32(&locator[0], kZip64LocatorSignature);
        bytes::putLe64(&locator[8], zip64End);
        bytes::putLe32(&locator[16], 1);
        out_.write(asText(locator));
    }
    std::array<std::uint8_t, kEndSize> end{};
    bytes::putLe32(&end[0], kEndSignature);
    const auto count16 = static_cast<std::uint16_t>(count >= kLimit16 ? kLimit16 : count);
    bytes::putLe16(&end[8], count16);
    bytes::putLe16(&end[10], count16);
    bytes::putLe32(&end[12], field32(directorySize));
    bytes::putLe32(&end[16], field32(directoryOffset));
    out_.write(asText(end));
}

}  // namespace korvane
