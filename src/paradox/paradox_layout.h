#pragma once

#include <cstdint>

// Byte positions and sizes of the Paradox table and blob files as the reader uses them.
namespace korvane::paradox_layout {

// Table header (little-endian)
inline constexpr std::int64_t kRecordSizeOffset = 0x00;
inline constexpr std::int64_t kHeaderSizeOffset = 0x02;
inline constexpr std::int64_t kFileTypeOffset = 0x04;
inline constexpr std::int64_t kPageSizeOffset = 0x05;
inline constexpr std::int64_t kFieldCountOffset = 0x21;
inline constexpr std::int64_t kProtectionWord1Offset = 0x25;
inline constexpr std::int64_t kFileVersionOffset = 0x39;
inline constexpr std::int64_t kProtectionWord2Offset = 0x5C;
inline constexpr std::int64_t kFieldTableOffsetLevel1 = 0x58;  // levels 1 and 2
inline constexpr std::int64_t kFieldTableOffsetLevel3 = 0x78;  // levels 3 to 5
inline constexpr std::uint8_t kFileTypeIndexed = 0;
inline constexpr std::uint8_t kFileTypeNonIndexed = 2;
inline constexpr std::uint16_t kMinHeaderSize = 1024;
inline constexpr std::int64_t kPageSizeUnit = 1024;
inline constexpr std::int64_t kMinPageSize = 1024;
inline constexpr std::int64_t kMaxPageSize = 32768;
// After the 2-byte type/size entries: 4 bytes, then 4 bytes per field, then the table name.
inline constexpr std::int64_t kFieldTableBytesPerField = 6;
inline constexpr std::int64_t kFieldTableGap = 4;
inline constexpr std::int64_t kTableNameSize = 79;
inline constexpr std::int64_t kTableNameSizeLevel5 = 261;
inline constexpr std::int64_t kMaxFieldNameLength = 25;

// Data page: next block, previous block, last record offset (signed), then the records.
inline constexpr std::int32_t kPageHeaderSize = 6;
inline constexpr std::int64_t kLastRecordOffsetInPage = 4;

// Blob leader at the end of a blob field in the record.
inline constexpr std::int32_t kBlobLeaderSize = 10;
inline constexpr std::int32_t kLeaderBlockOffset = 0;
inline constexpr std::int32_t kLeaderLength = 4;
inline constexpr std::int32_t kLeaderModification = 8;

// Blob file
inline constexpr std::int64_t kBlobUnit = 4096;
inline constexpr std::uint8_t kBlobHeaderBlockType = 0;
inline constexpr std::uint8_t kSingleBlobBlockType = 2;
inline constexpr std::uint8_t kSuballocatedBlockType = 3;
inline constexpr std::uint8_t kSingleBlobIndex = 0xFF;
inline constexpr std::uint8_t kMaxSuballocationIndex = 63;
inline constexpr std::int64_t kSingleBlobHeaderSize = 9;  // type, units, length, modification
inline constexpr std::int64_t kSuballocatedEntriesOffset = 12;
inline constexpr std::int64_t kSuballocatedEntrySize = 5;
inline constexpr std::int64_t kSuballocationUnit = 16;

}  // namespace korvane::paradox_layout
