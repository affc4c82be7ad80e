#pragma once

#include <cstdint>
#include <string>

// Every message text of the Paradox reader, in one place. Numbers are decimal;
// hexadecimal values are shown with two upper-case digits.
namespace korvane::paradox_messages {

// Table header
std::string nullRecordSize();
std::string badHeaderSize(int headerSize);
std::string badFileIdentifier(std::uint8_t fileType, const std::string& fileName);
std::string badPageSize(std::int64_t pageSize);
std::string badTableVersion(std::uint8_t version);
std::string noFields();
std::string noFieldTableEntryPoint();
std::string fieldHasNoName(int fieldIndex);
std::string fieldIndexOutOfRange(std::int64_t index);
std::string defNotInList();

// Files
std::string dbSeekError();
std::string dbReadError();
std::string mbSeekError();
std::string mbReadError();
std::string cannotOpenFile(const std::string& path, const std::string& reason);

// Pages and records
std::string badDbFileSize(std::int64_t fileSize);
std::string pageIndexOutOfRange(std::int64_t index);
std::string noPageLoaded();
std::string recordIndexOutOfRange(std::int64_t index);

// Field values
std::string cannotAccessField(const std::string& fieldName, const char* typeName, const char* kind);
std::string outsideFieldBuffer(std::int64_t offset, std::int64_t dataSize);
std::string fieldOutsideRecord(const std::string& fieldName, std::int64_t offset, std::int64_t dataSize,
                               std::int64_t recordSize);
std::string unknownFieldType(const std::string& fieldName);
std::string badBcdValue(const std::string& text);
std::string valueOutOfIntegerRange(const std::string& fieldName);
std::string destinationNotBlob();

// Kinds of value in cannotAccessField.
inline constexpr const char* kKindString = "a string";
inline constexpr const char* kKindBoolean = "a boolean";
inline constexpr const char* kKindInteger = "an integer";
inline constexpr const char* kKindFloat = "a floating point";
inline constexpr const char* kKindDateTime = "a date/time";
inline constexpr const char* kKindBlob = "a blob";

// Blob file
std::string badBlobHeaderPageType(std::uint8_t blockType);
std::string badBlobHeaderSize(std::int64_t size);
std::string badBlobFileSize(std::int64_t fileSize);
std::string badBlobPageType(std::uint8_t blockType);
std::string badBlobPageSize(std::int64_t size);
std::string badBlobDataSize(std::int64_t size);
std::string blobModified();
std::string badBlobSuballocationIndex(std::uint8_t index);
std::string blobStreamNoLongerValid();
std::string blobStreamReadOnly();

}  // namespace korvane::paradox_messages
