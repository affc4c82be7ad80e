#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/date_time.h"
#include "common/field_type.h"

namespace korvane {

class ParadoxTable;
class ParadoxRecord;
class ParadoxFieldDef;
class ParadoxFieldDestination;
class ParadoxPictureDestination;

// The accessor of one field of one record of the loaded page. It decodes the stored bytes
// on each call; only blob contents read from the blob file are kept (until the page changes).
class ParadoxField {
public:
    explicit ParadoxField(ParadoxRecord& record) : record_(&record) {}
    ParadoxField(const ParadoxField&) = delete;
    ParadoxField& operator=(const ParadoxField&) = delete;

    ParadoxRecord& record() const { return *record_; }
    const ParadoxFieldDef& def() const { return *def_; }

    // Copies count field bytes from offset: reversed turns a big-endian value into
    // machine order, forward copies as stored. Both stay inside the field's dataSize.
    void readReversed(void* dest, std::int32_t count, std::int32_t offset) const;
    void readForward(void* dest, std::int32_t count, std::int32_t offset) const;

    bool isNull() const;
    std::string asString();
    bool asBoolean();
    std::int32_t asInteger();
    double asFloat();
    DateTime asDateTime();

    // Blob contents: the record's bytes for a bytes field, the head in the record for short
    // blobs, else the contents read once from the blob file. nullptr when blank.
    const std::uint8_t* blobData();
    std::int32_t blobSize();

    // Copies the value into a field of the destination table; a blank value clears it.
    void assignTo(ParadoxFieldDestination& dest);
    // A string list: the text split into lines at CR, LF or CR LF.
    void assignTo(std::vector<std::string>& lines);
    // A picture: loads from the blob stream, skipping the 8-byte graphic header when present.
    void assignTo(ParadoxPictureDestination& dest);

    // Changes whenever the accessor is handed to another page; blob streams compare it.
    std::uint64_t generation() const { return generation_; }

private:
    friend class ParadoxRecord;
    void activate(const ParadoxFieldDef& def, std::int64_t offset);
    void release();

    struct BlobLeader {
        std::uint32_t blockWord = 0;
        std::int32_t length = 0;
        std::uint16_t modification = 0;
    };

    // The field's bytes from offset, after checking the range against dataSize and that
    // the field lies inside the record.
    const std::uint8_t* span(std::int32_t offset, std::int32_t count) const;
    bool allZero(std::int32_t count) const;
    std::string_view textView() const;
    ParadoxTable& table() const;
    [[noreturn]] void failKind(const char* kind) const;
    BlobLeader readLeader() const;
    bool blobsReadable() const;
    std::int32_t blobLength(const BlobLeader& leader) const;
    const std::uint8_t* readBlobFile(const BlobLeader& leader);
    const std::uint8_t* readSingleBlob(const BlobLeader& leader);
    const std::uint8_t* readSuballocatedBlob(const BlobLeader& leader);
    void checkModification(std::uint16_t stored, const BlobLeader& leader) const;
    std::int32_t integerFromFloat(double value) const;
    double bcdValue() const;
    DateTime timeValue() const;

    ParadoxRecord* record_;
    const ParadoxFieldDef* def_ = nullptr;
    const std::uint8_t* bytes_ = nullptr;  // nullptr when the field lies outside the record
    std::int64_t offset_ = 0;
    std::int32_t dataSize_ = 0;
    std::int64_t recordSize_ = 0;
    std::uint64_t generation_ = 0;
    bool blobLoaded_ = false;
    std::vector<std::uint8_t> blob_;
};

}  // namespace korvane
