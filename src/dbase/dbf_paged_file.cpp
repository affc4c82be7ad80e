/*
 * Reads a file through a descriptor as a header plus fixed-length pages and keeps its length and
 * page count cached. Opening records the length and fills the header buffer; page reads turn a
 * page number into an offset and go through one range read. Changes to the layout or the file
 * length only mark the count as due, and the next count works it out anew.
 */
#include "dbase/dbf_paged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/exception.h"
#include "dbase/dbf_errors.h"
#include "dbase/dbf_messages.h"

namespace korvane {

PagedFile::~PagedFile() { close(); }

void PagedFile::setFileName(const std::string& fileName) {
    if (!active()) fileName_ = fileName;
}

void PagedFile::open() {
    if (active()) return;
    struct stat info {};
    if (::stat(fileName_.c_str(), &info) != 0) {
        throw Exception(format(dbf_messages::kFileNotFound, fileName_.c_str()));
    }
    // A plain read-only open shares the file with every other reader and writer. Linux has
    // no mandatory byte-range locks, so a read never meets a lock violation and needs no retry.
    int fd;
    do {
        fd = ::open(fileName_.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Copied at once, since later library calls may change errno or reuse the buffer strerror
        // returned.
        const std::string reason = std::strerror(errno);
        throw FileOpenError(format(dbf_messages::kCannotOpenFile, fileName_.c_str(), reason.c_str()), reason);
    }
    fd_ = fd;
    fileLength_ = statFileLength();
    recountDue_ = true;
    // The header may have been sized before the open; fill it from the file now.
    const std::int64_t length = headerLength_;
    // No clamped length equals -1, so setHeaderLength cannot return early as unchanged and does
    // read the header.
    headerLength_ = -1;
    setHeaderLength(length);
}

void PagedFile::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        // Marks the file inactive, so a second close, such as the destructor's, does nothing.
        fd_ = -1;
    }
}

std::int64_t PagedFile::statFileLength() const {
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) return 0;
    return static_cast<std::int64_t>(info.st_size);
}

// The header buffer is not read again here; the new start takes effect at the next header read.
void PagedFile::setHeaderStart(std::int64_t start) {
    headerStart_ = std::max<std::int64_t>(start, 0);
    recountDue_ = true;
}

void PagedFile::setHeaderLength(std::int64_t length) {
    length = std::max<std::int64_t>(length, 0);
    if (length == headerLength_) return;
    headerLength_ = length;
    recountDue_ = true;
    header_.assign(static_cast<std::size_t>(length), 0);
    if (length > 0 && active()) readRange(header_.data(), length, headerStart_);
}

// Overwrites the page length too, so a page length that differs must be set after this call.
void PagedFile::setRecordLength(std::int64_t length) {
    recordLength_ = std::max<std::int64_t>(length, 0);
    pageLength_ = recordLength_;
    recountDue_ = true;
}

void PagedFile::setPageLength(std::int64_t length) {
    pageLength_ = std::max<std::int64_t>(length, 0);
    recountDue_ = true;
}

void PagedFile::setPagesAfterHeader(bool pagesAfterHeader) {
    pagesAfterHeader_ = pagesAfterHeader;
    recountDue_ = true;
}

std::int64_t PagedFile::pageStart(std::int64_t page) const {
    if (!pagesAfterHeader_) return page * pageLength_;
    if (page <= 0) return 0;
    // Pages count from 1 here: with start 0, header length 97 and page length 50, page 1 begins at
    // 97 and page 3 at 197.
    return headerStart_ + headerLength_ + (page - 1) * pageLength_;
}

std::int64_t PagedFile::readPage(std::int64_t page, std::uint8_t* buffer) {
    return readRange(buffer, recordLength_, pageStart(page));
}

std::int64_t PagedFile::readRange(std::uint8_t* buffer, std::int64_t length, std::int64_t offset) {
    if (!active() || length <= 0 || offset < 0) return 0;
    std::int64_t done = 0;
    while (done < length) {
        // pread may deliver less than asked, so the loop goes on until the range is full or 0
        // marks the file's end.
        const ssize_t got = ::pread(fd_, buffer + done, static_cast<std::size_t>(length - done),
                                    static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            throw ReadError(format(dbf_messages::kCannotReadFile, fileName_.c_str(), std::strerror(errno)));
        }
        if (got == 0) break;
        done += got;
    }
    return done;
}

std::int64_t PagedFile::countRecords() {
    // The file may grow under the reader: its length is always read again.
    currentFileLength();
    if (recountDue_) {
        if (pageLength_ <= 0 || !active()) {
            recordCount_ = 0;
        } else if (pagesAfterHeader_) {
            // A partial last page is not counted: (1000 - 97 - 0) / 50 gives 18. A file shorter
            // than its header gives 0.
            recordCount_ = std::max<std::int64_t>((fileLength_ - headerLength_ - headerStart_) / pageLength_, 0);
        } else {
            recordCount_ = std::max<std::int64_t>(fileLength_ / pageLength_, 0);
        }
        recountDue_ = false;
    }
    return recordCount_;
}

std::int64_t PagedFile::currentFileLength() {
    const std::int64_t length = statFileLength();
    if (length != fileLength_) {
        fileLength_ = length;
        recountDue_ = true;
    }
    return fileLength_;
}

bool PagedFile::recordPresent(std::int64_t n) {
    // Numbers within the cached count cost no system call unless a recount is due.
    if (n > presentCount_ || recountDue_) presentCount_ = countRecords();
    return n >= 0 && n <= presentCount_;
}

}  // namespace korvane
