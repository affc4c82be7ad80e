#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

// A file seen as a header followed by fixed-length pages: the common base of the table,
// memo and index files. Files are opened read-only and never written; other processes may
// read and write them meanwhile. Offsets and lengths are 64-bit.
class TPagedFile {
public:
    TPagedFile() = default;
    virtual ~TPagedFile();
    TPagedFile(const TPagedFile&) = delete;
    TPagedFile& operator=(const TPagedFile&) = delete;

    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& fileName);  // ignored while active

    // Fails with Exception "Open: file not found: ..." when the file does not exist and with
    // EFOpenError when it exists but cannot be opened. Opening an active file does nothing.
    virtual void Open();
    virtual void Close();
    bool Active() const { return fd_ >= 0; }

    std::int64_t HeaderStart() const { return headerStart_; }
    std::int64_t HeaderLength() const { return headerLength_; }
    std::int64_t RecordLength() const { return recordLength_; }
    std::int64_t PageLength() const { return pageLength_; }
    std::int64_t FileLength() const { return fileLength_; }
    bool PagesAfterHeader() const { return pagesAfterHeader_; }

    void SetHeaderStart(std::int64_t start);
    // Replaces the header buffer and reads the header again; bytes past the file's end read
    // as zero.
    void SetHeaderLength(std::int64_t length);
    // Sets both the record and the page length.
    void SetRecordLength(std::int64_t length);
    void SetPageLength(std::int64_t length);
    void SetPagesAfterHeader(bool pagesAfterHeader);

    const std::uint8_t* Header() const { return header_.data(); }

    // Byte offset of page p.
    std::int64_t PageStart(std::int64_t page) const;
    // Reads RecordLength bytes of page p; returns the count read (short at the end, 0 past it).
    std::int64_t ReadPage(std::int64_t page, std::uint8_t* buffer);
    // Reads length bytes at offset; returns the count read.
    std::int64_t ReadRange(std::uint8_t* buffer, std::int64_t length, std::int64_t offset);

    // Whole pages in the file; re-reads the file length first, so a growing file is seen.
    std::int64_t CountRecords();
    // 0 <= n <= record count, refreshing the count when n is beyond the cached one.
    bool RecordPresent(std::int64_t n);
    // The file's length as it is now (the cached FileLength is updated too).
    std::int64_t CurrentFileLength();

private:
    std::int64_t statFileLength() const;

    int fd_ = -1;
    std::string fileName_;
    std::int64_t headerStart_ = 0;
    std::int64_t headerLength_ = 0;
    std::int64_t recordLength_ = 0;
    std::int64_t pageLength_ = 0;
    std::int64_t recordCount_ = 0;
    std::int64_t fileLength_ = 0;
    std::int64_t presentCount_ = 0;
    std::vector<std::uint8_t> header_;
    bool recountDue_ = true;
    bool pagesAfterHeader_ = true;
};

}  // namespace korvane
