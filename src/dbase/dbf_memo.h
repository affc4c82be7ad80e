#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbase/dbf_paged_file.h"
#include "dbase/dbf_types.h"

namespace korvane {

// The companion file that holds memo, blob and OLE values in numbered blocks; block 0 holds
// the header. A value is never read beyond the file's end, and nothing larger than the file
// is ever allocated for it.
class DbfMemoFile : public PagedFile {
public:
    explicit DbfMemoFile(TableVersion version);

    // Opens the file, reads its 512-byte header and decides the block length.
    void open() override;

    std::int64_t blockLength() const { return blockLength_; }
    // Reads the value that starts at block b into dest (emptied first).
    void readMemo(std::int64_t block, std::string& dest);

protected:
    static constexpr std::int64_t kHeaderBytes = 512;
    static constexpr std::int64_t kNoLength = -1;
    static constexpr std::int64_t kDamagedLength = -2;
    TableVersion version() const { return version_; }
    // Block length from the header just read.
    virtual std::int64_t decideBlockLength() = 0;
    // Value length stored at the start of a value's first block (8 bytes given), or kNoLength
    // for the terminator form, or kDamagedLength when the stored length cannot be right.
    virtual std::int64_t storedMemoLength(const std::uint8_t* blockStart) const = 0;

private:
    // inScratch: bytes of the value's first block already in scratch_ (after the header
    // for the length form, from the value's start for the terminator form).
    void readLengthForm(std::int64_t valueStart, std::int64_t length, std::int64_t inScratch, std::string& dest);
    void readTerminatorForm(std::int64_t valueStart, std::int64_t inScratch, std::string& dest);
    void ensureScratch(std::int64_t size);
    // readRange through a window of the file kept from the read before: values are mostly
    // read in the order they lie in the file and are far shorter than the window, so one
    // read serves many of them. Reads longer than the window go to the file directly; a read
    // reaching past the window's end reads the window anew, so a file that grows is still seen.
    std::int64_t readThroughWindow(std::uint8_t* buffer, std::int64_t length, std::int64_t offset);

    TableVersion version_;
    std::int64_t blockLength_ = 0;
    // The value being read, kept across values so its bytes are not zero-filled each time.
    std::vector<std::uint8_t> scratch_;
    std::vector<std::uint8_t> window_;
    std::int64_t windowStart_ = 0;
    std::int64_t windowFilled_ = 0;
};

// dBase .dbt: block length at header offset 20 (always 512 for dBase III+ tables); values
// with an FF FF 08 00 header carry their length, others end at 0x1A 0x1A or 0x1A 0x00.
class DbaseMemoFile : public DbfMemoFile {
public:
    using DbfMemoFile::DbfMemoFile;

protected:
    std::int64_t decideBlockLength() override;
    std::int64_t storedMemoLength(const std::uint8_t* blockStart) const override;
};

// FoxPro .fpt: big-endian block length at header offset 6 (0 means 512); every value starts
// with a big-endian type and length.
class FoxProMemoFile : public DbfMemoFile {
public:
    using DbfMemoFile::DbfMemoFile;

protected:
    std::int64_t decideBlockLength() override;
    std::int64_t storedMemoLength(const std::uint8_t* blockStart) const override;
};

// Stands in for a memo file that does not exist: no stream, every value empty. It keeps the
// expected file name so it can be shown.
class NullMemoFile : public DbfMemoFile {
public:
    using DbfMemoFile::DbfMemoFile;
    void open() override {}

protected:
    std::int64_t decideBlockLength() override { return 0; }
    std::int64_t storedMemoLength(const std::uint8_t*) const override { return kNoLength; }
};

// One memo value held in memory, as the dataset hands it out: the bytes, a read position and
// the block the content came from (0 = none).
class DbfBlobStream {
public:
    explicit DbfBlobStream(int fieldIndex) : fieldIndex_(fieldIndex) {}

    int fieldIndex() const { return fieldIndex_; }
    const std::string& data() const { return data_; }
    std::int64_t size() const { return static_cast<std::int64_t>(data_.size()); }
    std::int64_t position() const { return position_; }
    void seek(std::int64_t position);
    // Copies up to count bytes from the position on; returns the count copied.
    std::int64_t read(void* buffer, std::int64_t count);

    std::int64_t blockNumber() const { return blockNumber_; }
    std::int64_t sizeAsRead() const { return sizeAsRead_; }

private:
    friend class DbfTable;
    int fieldIndex_;
    std::string data_;
    std::int64_t position_ = 0;
    std::int64_t blockNumber_ = 0;
    std::int64_t sizeAsRead_ = 0;
};

}  // namespace korvane
