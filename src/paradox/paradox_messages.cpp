#include "paradox/paradox_messages.h"

#include "common/exception.h"

namespace korvane::paradox_messages {

std::string nullRecordSize() {
    return "Null record size; make sure this is a valid Paradox table (.db) file, or try supplying "
           "manual parameters.";
}
std::string badHeaderSize(int headerSize) {
    return format("Bad header size (%d bytes); make sure this is a valid Paradox table (.db) file, or try "
                  "supplying manual parameters.",
                  headerSize);
}
std::string badFileIdentifier(std::uint8_t fileType, const std::string& fileName) {
    return format("Bad file identifier (0x%.2X); make sure '%s' is a valid Paradox table (.db) file, or try "
                  "supplying manual parameters.",
                  static_cast<unsigned>(fileType), fileName.c_str());
}
std::string badPageSize(std::int64_t pageSize) {
    return format("Bad page size (%lld bytes); try supplying manual parameters.", static_cast<long long>(pageSize));
}
std::string badTableVersion(std::uint8_t version) {
    return format("Bad table version (0x%.2X); make sure this is a valid Paradox table (.db) file, or try "
                  "supplying manual parameters.",
                  static_cast<unsigned>(version));
}
std::string noFields() {
    return "Table has no fields; make sure this is a valid Paradox table (.db) file, or try supplying manual "
           "field definitions.";
}
std::string noFieldTableEntryPoint() {
    return "Cannot locate field definition table entry point; try supplying them manually.";
}
std::string fieldHasNoName(int fieldIndex) {
    return format("Field %d has no name; this may indicate problems with the field definition table or the whole "
                  "header. If the header is good, you may be able to access fields by index, but not by name; for "
                  "this to work, try ignoring field names.",
                  fieldIndex);
}
std::string fieldIndexOutOfRange(std::int64_t index) {
    return format("Field index out of range: %lld.", static_cast<long long>(index));
}
std::string defNotInList() { return "Field definition entry does not belong to thisobject."; }

std::string dbSeekError() { return ".db file seek error."; }
std::string dbReadError() { return ".db file read error."; }
std::string mbSeekError() { return ".mb file seek error."; }
std::string mbReadError() { return ".mb file read error."; }
std::string cannotOpenFile(const std::string& path, const std::string& reason) {
    return format("Cannot open file \"%s\". %s", path.c_str(), reason.c_str());
}

std::string badDbFileSize(std::int64_t fileSize) {
    return format("Bad .db file size: %lld bytes.", static_cast<long long>(fileSize));
}
std::string pageIndexOutOfRange(std::int64_t index) {
    return format("Page index out of range: %lld.", static_cast<long long>(index));
}
std::string noPageLoaded() { return "No page is currently loaded."; }
std::string recordIndexOutOfRange(std::int64_t index) {
    return format("Record index out of range: %lld.", static_cast<long long>(index));
}

std::string cannotAccessField(const std::string& fieldName, const char* typeName, const char* kind) {
    return format("Cannot access field '%s' (type %s) as %s value.", fieldName.c_str(), typeName, kind);
}
std::string outsideFieldBuffer(std::int64_t offset, std::int64_t dataSize) {
    return format("Attempt to read data outside field buffer (Offset=%lld; field buffer size=%lld bytes).",
                  static_cast<long long>(offset), static_cast<long long>(dataSize));
}
std::string fieldOutsideRecord(const std::string& fieldName, std::int64_t offset, std::int64_t dataSize,
                               std::int64_t recordSize) {
    return format("Field '%s' lies outside the record (offset %lld, %lld bytes; record size %lld bytes).",
                  fieldName.c_str(), static_cast<long long>(offset), static_cast<long long>(dataSize),
                  static_cast<long long>(recordSize));
}
std::string unknownFieldType(const std::string& fieldName) {
    return format("Unknown field type: '%s'.", fieldName.c_str());
}
std::string badBcdValue(const std::string& text) { return format("Bad BCD value: '%s'.", text.c_str()); }
std::string valueOutOfIntegerRange(const std::string& fieldName) {
    return format("Value of field '%s' is outside the integer range.", fieldName.c_str());
}
std::string destinationNotBlob() { return "Destination is not a blob field."; }

std::string badBlobHeaderPageType(std::uint8_t blockType) {
    return format("Bad page type in blob header (0x%.2X); make sure this is a valid blob (.mb) file, or try "
                  "skipping blob header checks.",
                  static_cast<unsigned>(blockType));
}
std::string badBlobHeaderSize(std::int64_t size) {
    return format("Bad blob header size (%lld bytes); make sure this is a valid blob (.mb) file, or try skipping "
                  "blob header checks.",
                  static_cast<long long>(size));
}
std::string badBlobFileSize(std::int64_t fileSize) {
    return format("Bad blob file size (%lld bytes); make sure this is a valid blob (.mb) file, or try skipping "
                  "blob header checks.",
                  static_cast<long long>(fileSize));
}
std::string badBlobPageType(std::uint8_t blockType) {
    return format("Bad blob page type (0x%.2X).", static_cast<unsigned>(blockType));
}
std::string badBlobPageSize(std::int64_t size) {
    return format("Bad blob page size (%lld bytes).", static_cast<long long>(size));
}
std::string badBlobDataSize(std::int64_t size) {
    return format("Bad blob data size (%lld bytes).", static_cast<long long>(size));
}
std::string blobModified() { return "Blob has been modified; try ignoring blob version number."; }
std::string badBlobSuballocationIndex(std::uint8_t index) {
    return format("Bad blob suballocation index (0x%.2X).", static_cast<unsigned>(index));
}
std::string blobStreamNoLongerValid() { return "Blob stream is no longer valid."; }
std::string blobStreamReadOnly() { return "Blob stream is read-only."; }

}  // namespace korvane::paradox_messages
