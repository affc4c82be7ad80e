#pragma once

// Test-only builders that lay out Paradox table and blob files byte by byte, so that each
// edge case of the reader is a few lines of a test.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/files.h"

namespace korvane::test {

// "80 0B 24 08" -> {0x80, 0x0B, 0x24, 0x08}
Bytes hex(const std::string& text);
// The characters of text, without a terminator.
Bytes text(const std::string& value);
Bytes repeat(std::uint8_t value, std::size_t count);

// Field values as a Paradox record stores them: sign-flipped big-endian numbers, dates as
// days from 0001-01-01, times as milliseconds of the day.
Bytes longValue(std::int32_t v);
Bytes shortValue(std::int16_t v);
Bytes numberValue(double v);
Bytes dateValue(int year, int month, int day);
Bytes timeValue(int hour, int minute, int milliseconds = 0);

// Paradox type codes.
enum : std::uint8_t {
    kAlpha = 0x01, kDate = 0x02, kShort = 0x03, kLong = 0x04, kMoney = 0x05, kNumber = 0x06,
    kLogical = 0x09, kMemo = 0x0C, kBinary = 0x0D, kFmtMemo = 0x0E, kOle = 0x0F, kGraphic = 0x10,
    kTime = 0x14, kTimestamp = 0x15, kAutoInc = 0x16, kBcd = 0x17, kBytesField = 0x18,
};

// The bytes of a blob field in a record: the head padded to headSize, then the leader.
Bytes blobField(std::size_t headSize, const Bytes& head, std::uint32_t blockWord, std::int32_t length,
                std::uint16_t modification);

struct FieldLayout {
    std::uint8_t typeCode;
    std::uint8_t sizeByte;
    std::string name;
};

struct PageLayout {
    std::optional<std::int16_t> lastRecordOffset;  // default: from the records given
    std::vector<Bytes> records;                     // whole records (recordSize bytes each)
};

class ParadoxTableBuilder {
public:
    ParadoxTableBuilder& fileVersion(std::uint8_t value) { fileVersion_ = value; return *this; }
    ParadoxTableBuilder& headerSize(std::uint16_t value) { headerSize_ = value; return *this; }
    ParadoxTableBuilder& pageSizeByte(std::uint8_t value) { pageSizeByte_ = value; return *this; }
    ParadoxTableBuilder& fileType(std::uint8_t value) { fileType_ = value; return *this; }
    // Default: the bytes the fields occupy.
    ParadoxTableBuilder& recordSize(std::uint16_t value) { recordSize_ = value; return *this; }
    // Default: the number of fields given.
    ParadoxTableBuilder& fieldCountByte(std::uint8_t value) { fieldCountByte_ = value; return *this; }
    ParadoxTableBuilder& protection(std::uint32_t word1, std::uint32_t word2) {
        protection1_ = word1;
        protection2_ = word2;
        return *this;
    }
    ParadoxTableBuilder& field(std::uint8_t typeCode, std::uint8_t sizeByte, std::string name) {
        fields_.push_back({typeCode, sizeByte, std::move(name)});
        return *this;
    }
    // A page holding these records, each given as its field values in order; a value
    // shorter than its field is padded with zeros (an empty value is a blank field).
    ParadoxTableBuilder& page(const std::vector<std::vector<Bytes>>& records);
    ParadoxTableBuilder& rawPage(PageLayout page) { pages_.push_back(std::move(page)); return *this; }
    // Bytes appended after the last page (a damaged file size).
    ParadoxTableBuilder& trailingBytes(std::size_t count) { trailing_ = count; return *this; }

    std::uint16_t effectiveRecordSize() const;
    std::size_t pageSize() const { return std::size_t{pageSizeByte_} * 1024; }
    // A record from its field values, as page() lays it out.
    Bytes record(const std::vector<Bytes>& values) const;
    Bytes build() const;
    // Writes the table and returns the path.
    std::string write(const std::string& path) const;

private:
    std::size_t dataSizeOf(const FieldLayout& field) const;

    std::uint8_t fileVersion_ = 12;
    std::uint16_t headerSize_ = 2048;
    std::uint8_t pageSizeByte_ = 2;
    std::uint8_t fileType_ = 2;
    std::optional<std::uint16_t> recordSize_;
    std::optional<std::uint8_t> fieldCountByte_;
    std::uint32_t protection1_ = 0;
    std::uint32_t protection2_ = 0;
    std::vector<FieldLayout> fields_;
    std::vector<PageLayout> pages_;
    std::size_t trailing_ = 0;
};

struct SingleBlob {
    SingleBlob(Bytes contents_, std::uint16_t modification_ = 1, std::uint8_t blockType_ = 2,
                   std::optional<std::uint16_t> units_ = {}, std::optional<std::int32_t> storedLength_ = {})
        : contents(std::move(contents_)), modification(modification_), blockType(blockType_), units(units_),
          storedLength(storedLength_) {}
    Bytes contents;
    std::uint16_t modification;
    std::uint8_t blockType;
    std::optional<std::uint16_t> units;        // default: enough 4096-byte units
    std::optional<std::int32_t> storedLength;  // default: the contents' length
};

struct SubBlob {
    SubBlob(Bytes contents_, std::uint16_t modification_ = 1, std::optional<std::uint8_t> lengthUnits_ = {},
                std::optional<std::uint8_t> lastUnitBytes_ = {})
        : contents(std::move(contents_)), modification(modification_), lengthUnits(lengthUnits_),
          lastUnitBytes(lastUnitBytes_) {}
    Bytes contents;
    std::uint16_t modification;
    std::optional<std::uint8_t> lengthUnits;    // default: from the contents
    std::optional<std::uint8_t> lastUnitBytes;  // default: from the contents
};

class ParadoxBlobFileBuilder {
public:
    ParadoxBlobFileBuilder();
    // The header block's type byte and size in units.
    ParadoxBlobFileBuilder& header(std::uint8_t blockType, std::uint16_t units);
    // Returns the leader's block word: block offset with index 0xFF.
    std::uint32_t addSingleBlob(const SingleBlob& blob);
    // Returns the block offset; the leader's word for blob i is offset | i.
    std::uint32_t addSuballocatedBlock(const std::vector<SubBlob>& blobs, std::uint8_t blockType = 3,
                                       std::uint8_t units = 1);
    ParadoxBlobFileBuilder& trailingBytes(std::size_t count) { trailing_ = count; return *this; }
    Bytes build() const;
    std::string write(const std::string& path) const;

private:
    Bytes file_;
    std::size_t trailing_ = 0;
};

}  // namespace korvane::test
