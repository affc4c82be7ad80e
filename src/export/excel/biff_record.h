#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {
class OutputFile;
}

namespace korvane::biff {

// Record types of the Excel 97-2003 (BIFF8) workbook stream that the writer emits.
namespace record {
inline constexpr std::uint16_t kEof = 0x000A;
inline constexpr std::uint16_t kDateMode = 0x0022;
inline constexpr std::uint16_t kFont = 0x0031;
inline constexpr std::uint16_t kContinue = 0x003C;
inline constexpr std::uint16_t kWindow1 = 0x003D;
inline constexpr std::uint16_t kCodePage = 0x0042;
inline constexpr std::uint16_t kColInfo = 0x007D;
inline constexpr std::uint16_t kBoundSheet = 0x0085;
inline constexpr std::uint16_t kPalette = 0x0092;
inline constexpr std::uint16_t kXf = 0x00E0;
inline constexpr std::uint16_t kMergedCells = 0x00E5;
inline constexpr std::uint16_t kSst = 0x00FC;
inline constexpr std::uint16_t kLabelSst = 0x00FD;
inline constexpr std::uint16_t kExtSst = 0x00FF;
inline constexpr std::uint16_t kDimensions = 0x0200;
inline constexpr std::uint16_t kBlank = 0x0201;
inline constexpr std::uint16_t kNumber = 0x0203;
inline constexpr std::uint16_t kRow = 0x0208;
inline constexpr std::uint16_t kWindow2 = 0x023E;
inline constexpr std::uint16_t kRk = 0x027E;
inline constexpr std::uint16_t kStyle = 0x0293;
inline constexpr std::uint16_t kFormat = 0x041E;
inline constexpr std::uint16_t kBof = 0x0809;
}  // namespace record

// The most data bytes one record carries; longer contents continue in CONTINUE records.
inline constexpr std::size_t kMaxRecordData = 8224;
inline constexpr std::size_t kRecordHeaderSize = 4;

// Substream kinds of the beginning-of-file record.
inline constexpr std::uint16_t kGlobalsSubstream = 0x0005;
inline constexpr std::uint16_t kWorksheetSubstream = 0x0010;

// The beginning-of-file record of a BIFF8 substream, and the end-of-file record.
std::string bofRecord(std::uint16_t substream);
std::string eofRecord();

// True when every UTF-16 unit fits in one byte, so the string can be stored compressed.
bool fitsCompressed(std::u16string_view text);

// One record being assembled: little-endian fields appended in order.
class Record {
public:
    explicit Record(std::uint16_t type) : type_(type) {}

    Record& u8(std::uint8_t value);
    Record& u16(std::uint16_t value);
    Record& u32(std::uint32_t value);
    Record& f64(double value);
    Record& bytes(std::string_view data);
    // A string with an 8-bit character count (sheet and font names).
    Record& shortString(std::u16string_view text);
    // A string with a 16-bit character count (number formats).
    Record& longString(std::u16string_view text);
    // The characters of a string, after its count and flags: one byte each when compressed.
    Record& characters(std::u16string_view text, bool compressed);

    std::uint16_t type() const { return type_; }
    const std::string& data() const { return data_; }
    // Header and data.
    void appendTo(std::string& out) const;
    void writeTo(OutputFile& out) const;
    std::size_t size() const { return kRecordHeaderSize + data_.size(); }

private:
    std::uint16_t type_;
    std::string data_;
};

// A cell's record (row, column and cell format, then at most eight bytes of value) made in
// place: the writer makes one per cell, too many for a record of its own each.
class CellRecord {
public:
    CellRecord(std::uint16_t type, std::uint16_t row, std::uint16_t column, std::uint16_t format);

    CellRecord& u32(std::uint32_t value);
    CellRecord& f64(double value);
    void writeTo(OutputFile& out);

private:
    static constexpr std::size_t kCellFieldsSize = 6;
    static constexpr std::size_t kLongestValue = 8;

    std::uint8_t bytes_[kRecordHeaderSize + kCellFieldsSize + kLongestValue];
    std::size_t size_ = kRecordHeaderSize + kCellFieldsSize;
};

}  // namespace korvane::biff
