#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "common/small_copy.h"

namespace korvane {

class StagedFile;
class WriteBehind;

// A file written through one large buffer, so the writers can emit many small pieces
// cheaply; once a file outgrows the buffer, full buffers are written on a thread of their own
// (see WriteBehind) while the next one fills. The bytes go to a staging file beside the target (see StagedFile) that close()
// puts in the target's place; a file dropped without close() leaves the target as it was.
class OutputFile {
public:
    // Throws ExportError("Can't create the export output file") when the file cannot be made.
    explicit OutputFile(const std::string& fileName);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(std::string_view bytes) {
        if (bytes.size() <= kBufferSize - used_) {
            copySmallBytes(buffer_.get() + used_, bytes.data(), bytes.size());
            used_ += bytes.size();
        } else {
            writeLarge(bytes);
        }
    }
    void write(const void* data, std::size_t size) {
        write(std::string_view(static_cast<const char*>(data), size));
    }
    void put(char c) {
        if (used_ == kBufferSize) flush();
        buffer_[used_++] = c;
    }
    void putDecimal(std::int64_t value);
    void putDecimal(std::uint64_t value);
    void putDecimal(int value) { putDecimal(static_cast<std::int64_t>(value)); }
    void put(std::size_t count, char c) {
        // Padding is mostly a few blanks: one fixed-size copy from a run of them, when it fits.
        if (c == ' ' && count <= kBlankRun && kBlankRun <= kBufferSize - used_) {
            std::char_traits<char>::copy(buffer_.get() + used_, kBlanks, kBlankRun);
            used_ += count;
        } else {
            putRun(count, c);
        }
    }

    // Room for up to size bytes (a few KiB at most) written straight into the buffer, for a
    // text formatted in place; commit then takes the end of what was written there.
    char* room(std::size_t size) {
        if (size > kBufferSize - used_) flush();
        return buffer_.get() + used_;
    }
    void commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }

    // Bytes written so far.
    std::uint64_t position() const { return flushed_ + used_; }
    // Replaces bytes already written at offset (a header whose sizes are known only after
    // what follows it); throws WriteError when the system refuses this or a write before.
    void overwrite(std::uint64_t offset, std::string_view bytes);
    const std::string& fileName() const { return fileName_; }

    // Writes what is buffered, closes and replaces the target; throws WriteError when the
    // system refused a write or the replacement.
    void close();

protected:
    struct AnonymousTag {};
    // A nameless scratch file in directory (or the system's temporary directory).
    OutputFile(AnonymousTag, const std::string& directory);
    // Everything written so far is in the file once this returns; throws WriteError.
    void settle();
    int descriptor() const { return fd_; }

private:

    friend class SpoolFile;  // reads its bytes straight into another file's buffer

    static constexpr std::size_t kBufferSize = 1 << 20;
    static constexpr std::size_t kBlankRun = 32;
    static constexpr char kBlanks[kBlankRun + 1] = "                                ";

    void putRun(std::size_t count, char c);
    // Hands the full buffer over to be written and goes on with an empty one.
    void flush();
    void writeLarge(std::string_view bytes);
    void writeAll(const char* data, std::size_t size);

    std::string fileName_;
    std::unique_ptr<StagedFile> staged_;  // null for a scratch file
    int fd_ = -1;
    std::unique_ptr<char[]> buffer_;
    std::unique_ptr<WriteBehind> writeBehind_;  // made when the first buffer is full
    std::size_t used_ = 0;
    std::uint64_t flushed_ = 0;
};

// A nameless scratch file that holds parts of an export until they can be put in order;
// it disappears when closed.
class SpoolFile : public OutputFile {
public:
    // directory: where to keep it (beside the target, so it shares the target's disk);
    // the system's temporary directory when that fails.
    explicit SpoolFile(const std::string& directory);
    // Copies length bytes from offset of what was written into out.
    void copyTo(OutputFile& out, std::uint64_t offset, std::uint64_t length);
    // Reads length bytes from offset of what was written.
    std::string read(std::uint64_t offset, std::size_t length);
};

}  // namespace korvane
