#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/date_time.h"
#include "common/field_type.h"

namespace korvane {

class TTabrix;
class TTabrixRecord;
class TTabrixFieldDef;
class TTabrixFieldDestination;
class TTabrixPictureDestination;

// The accessor of one field of one record of the loaded page. It decodes the stored bytes
// on each call; only blob contents read from the blob file are kept (until the page changes).
class TTabrixField {
public:
    explicit TTabrixField(TTabrixRecord& record) : record_(&record) {}
    TTabrixField(const TTabrixField&) = delete;
    TTabrixField& operator=(const TTabrixField&) = delete;

    TTabrixRecord& Record() const { return *record_; }
    const TTabrixFieldDef& Def() const { return *def_; }

    // Copies count field bytes from offset: reversed turns a big-endian value into
    // machine order, forward copies as stored. Both stay inside the field's DataSize.
    void ReadReversed(void* dest, std::int32_t count, std::int32_t offset) const;
    void ReadForward(void* dest, std::int32_t count, std::int32_t offset) const;

    bool IsNull() const;
    std::string AsString();
    bool AsBoolean();
    std::int32_t AsInteger();
    double AsFloat();
    TDateTime AsDateTime();

    // Blob contents: the record's bytes for a bytes field, the head in the record for short
    // blobs, else the contents read once from the blob file. nullptr when blank.
    const std::uint8_t* BlobData();
    std::int32_t BlobSize();

    // Copies the value into a field of the destination table; a blank value clears it.
    void AssignTo(TTabrixFieldDestination& dest);
    // A string list: the text split into lines at CR, LF or CR LF.
    void AssignTo(std::vector<std::string>& lines);
    // A picture: loads from the blob stream, skipping the 8-byte graphic header when present.
    void AssignTo(TTabrixPictureDestination& dest);

    // Changes whenever the accessor is handed to another page; blob streams compare it.
    std::uint64_t Generation() const { return generation_; }

private:
    friend class TTabrixRecord;
    void activate(const TTabrixFieldDef& def, std::int64_t offset);
    void release();

    struct BlobLeader {
        std::uint32_t blockWord = 0;
        std::int32_t length = 0;
        std::uint16_t modification = 0;
    };

    // The field's bytes from offset, after checking the range against DataSize and that
    // the field lies inside the record.
    const std::uint8_t* span(std::int32_t offset, std::int32_t count) const;
    bool allZero(std::int32_t count) const;
    std::string_view textView() const;
    TTabrix& table() const;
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
    TDateTime timeValue() const;

    TTabrixRecord* record_;
    const TTabrixFieldDef* def_ = nullptr;
    const std::uint8_t* bytes_ = nullptr;  // nullptr when the field lies outside the record
    std::int64_t offset_ = 0;
    std::int32_t dataSize_ = 0;
    std::int64_t recordSize_ = 0;
    std::uint64_t generation_ = 0;
    bool blobLoaded_ = false;
    std::vector<std::uint8_t> blob_;
};

}  // namespace korvane
