#include "export/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "export/export_messages.h"
#include "export/staged_file.h"
#include "export/write_behind.h"

namespace korvane {
namespace {

int openScratch(const std::string& directory) {
    for (const std::string& dir : {directory, std::string()}) {
        std::string pattern = dir;
        if (pattern.empty()) {
            const char* tmp = std::getenv("TMPDIR");
            pattern = tmp && *tmp ? tmp : "/tmp";
        }
        if (pattern.back() != '/') pattern += '/';
        pattern += ".korvane-spool-XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0) {
            ::unlink(pattern.c_str());
            return fd;
        }
    }
    return -1;
}

}  // namespace

OutputFile::OutputFile(const std::string& fileName)
    : fileName_(fileName), buffer_(new char[kBufferSize]) {
    staged_ = std::make_unique<StagedFile>(fileName);
    fd_ = staged_->descriptor();
}

OutputFile::OutputFile(AnonymousTag, const std::string& directory)
    : fileName_("(spool)"), buffer_(new char[kBufferSize]) {
    fd_ = openScratch(directory);
    if (fd_ < 0) throw ExportError(export_messages::kCannotCreateOutputFile);
}

OutputFile::~OutputFile() {
    // Nothing may still be writing when the descriptor goes.
    writeBehind_.reset();
    // A staged file closes (and, uncommitted, removes) its own descriptor.
    if (fd_ >= 0 && !staged_) ::close(fd_);
}

void OutputFile::putDecimal(std::int64_t value) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    write(std::string_view(text, static_cast<std::size_t>(result.ptr - text)));
}

void OutputFile::putDecimal(std::uint64_t value) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    write(std::string_view(text, static_cast<std::size_t>(result.ptr - text)));
}

void OutputFile::putRun(std::size_t count, char c) {
    while (count > 0) {
        if (used_ == kBufferSize) flush();
        const std::size_t piece = std::min(count, kBufferSize - used_);
        std::memset(buffer_.get() + used_, c, piece);
        used_ += piece;
        count -= piece;
    }
}

void OutputFile::writeLarge(std::string_view bytes) {
    flush();
    if (bytes.size() >= kBufferSize) {
        settle();
        writeAll(bytes.data(), bytes.size());
        flushed_ += bytes.size();
    } else {
        std::memcpy(buffer_.get(), bytes.data(), bytes.size());
        used_ = bytes.size();
    }
}

void OutputFile::overwrite(std::uint64_t offset, std::string_view bytes) {
    if (offset > position() || bytes.size() > position() - offset)
        throw WriteError(export_messages::writeFailed(fileName_, "overwrite past the end"));
    // What lies before the buffer is in the file once it settles; the rest is still in the buffer.
    if (offset < flushed_ && writeBehind_) writeBehind_->settle();
    while (!bytes.empty() && offset < flushed_) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), flushed_ - offset));
        const ssize_t done = ::pwrite(fd_, bytes.data(), piece, static_cast<off_t>(offset));
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0)
            throw WriteError(export_messages::writeFailed(fileName_, done < 0 ? std::strerror(errno) : "nothing written"));
        bytes.remove_prefix(static_cast<std::size_t>(done));
        offset += static_cast<std::uint64_t>(done);
    }
    if (!bytes.empty()) std::memcpy(buffer_.get() + (offset - flushed_), bytes.data(), bytes.size());
}

void OutputFile::flush() {
    if (used_ == 0) return;
    if (!writeBehind_)
        writeBehind_ = std::make_unique<WriteBehind>([this](const char* data, std::size_t size) { writeAll(data, size); },
                                                     kBufferSize);
    writeBehind_->exchange(buffer_, used_);
    flushed_ += used_;
    used_ = 0;
}

void OutputFile::settle() {
    if (writeBehind_) {
        flush();
        writeBehind_->settle();
    } else if (used_ > 0) {
        writeAll(buffer_.get(), used_);
        flushed_ += used_;
        used_ = 0;
    }
}

void OutputFile::writeAll(const char* data, std::size_t size) {
    if (fd_ < 0) throw WriteError(export_messages::writeFailed(fileName_, "file closed"));
    while (size > 0) {
        const ssize_t done = ::write(fd_, data, size);
        if (done < 0) {
            if (errno == EINTR) continue;
            throw WriteError(export_messages::writeFailed(fileName_, std::strerror(errno)));
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
}

void OutputFile::close() {
    if (fd_ < 0) return;
    settle();
    writeBehind_.reset();
    const int fd = fd_;
    fd_ = -1;
    if (staged_) {
        staged_->commit();
        return;
    }
    if (::close(fd) != 0)
        throw WriteError(export_messages::writeFailed(fileName_, std::strerror(errno)));
}

SpoolFile::SpoolFile(const std::string& directory) : OutputFile(AnonymousTag{}, directory) {}

void SpoolFile::copyTo(OutputFile& out, std::uint64_t offset, std::uint64_t length) {
    settle();
    // Straight into out's buffer: the bytes are copied once on their way through.
    while (length > 0) {
        if (out.used_ == kBufferSize) out.flush();
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(length, kBufferSize - out.used_));
        const ssize_t got = ::pread(descriptor(), out.buffer_.get() + out.used_, want, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0)
            throw WriteError(export_messages::writeFailed(
                out.fileName(), got < 0 ? std::strerror(errno) : "scratch file ended early"));
        out.used_ += static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
        length -= static_cast<std::uint64_t>(got);
    }
}

std::string SpoolFile::read(std::uint64_t offset, std::size_t length) {
    settle();
    std::string bytes(length, '\0');
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(descriptor(), bytes.data() + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0)
            throw WriteError(export_messages::writeFailed(fileName(), got < 0 ? std::strerror(errno) : "scratch file ended early"));
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

}  // namespace korvane
