#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

// A file seen as a header followed by fixed-length pages: the common base of the table,
// memo and index files. Files are opened read-only and never written; other processes may
// read and write them meanwhile. Offsets and lengths are 64-bit.
class PagedFile {
public:
    PagedFile() = default;
    virtual ~PagedFile();
    PagedFile(const PagedFile&) = delete;
    PagedFile& operator=(const PagedFile&) = delete;

    const std::string& fileName() const { return fileName_; }
    void setFileName(const std::string& fileName);  // ignored while active

    // Fails with Exception "Open: file not found: ..." when the file does not exist and with
    // FileOpenError when it exists but cannot be opened. Opening an active file does nothing.
    virtual void open();
    virtual void close();
    bool active() const { return fd_ >= 0; }

    std::int64_t headerStart() const { return headerStart_; }
    std::int64_t headerLength() const { return headerLength_; }
    std::int64_t recordLength() const { return recordLength_; }
    std::int64_t pageLength() const { return pageLength_; }
    std::int64_t fileLength() const { return fileLength_; }
    bool pagesAfterHeader() const { return pagesAfterHeader_; }

    void setHeaderStart(std::int64_t start);
    // Replaces the header buffer and reads the header again; bytes past the file's end read
    // as zero.
    void setHeaderLength(std::int64_t length);
    // Sets both the record and the page length.
    void setRecordLength(std::int64_t length);
    void setPageLength(std::int64_t length);
    void setPagesAfterHeader(bool pagesAfterHeader);

    const std::uint8_t* header() const { return header_.data(); }

    // Byte offset of page p.
    std::int64_t pageStart(std::int64_t page) const;
    // Reads recordLength bytes of page p; returns the count read (short at the end, 0 past it).
    std::int64_t readPage(std::int64_t page, std::uint8_t* buffer);
    // Reads length bytes at offset; returns the count read.
    std::int64_t readRange(std::uint8_t* buffer, std::int64_t length, std::int64_t offset);

    // Whole pages in the file; re-reads the file length first, so a growing file is seen.
    std::int64_t countRecords();
    // 0 <= n <= record count, refreshing the count when n is beyond the cached one.
    bool recordPresent(std::int64_t n);
    // The file's length as it is now (the cached fileLength is updated too).
    std::int64_t currentFileLength();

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
