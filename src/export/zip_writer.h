#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/parallel_deflate.h"

namespace korvane {

class OutputFile;

// Writes a ZIP archive of deflated entries into an output file, as the Office Open XML
// packages are: each local header carries a 64-bit size field that is filled in, with the
// CRC and sizes, once the entry is written (no data descriptors); the central directory
// and end record take their 64-bit forms only when an offset, size or count needs them.
// The entries' bytes are compressed on worker threads while the caller makes the next ones.
class ZipWriter {
public:
    // level: zlib's compression level; workers: compressing threads.
    ZipWriter(OutputFile& out, int level, unsigned workers);

    // Starts an entry; its bytes are appended to chunk() and handed on by written().
    // text: whether the entry is text (marked so in the directory).
    void beginEntry(const std::string& name, bool text);
    // The buffer the entry's next bytes go to.
    std::string& chunk() { return chunk_; }
    // Hands the buffered bytes to the compressors once there are enough of them.
    void written() {
        if (chunk_.size() >= kChunkSize) submitChunk();
    }
    void endEntry();
    // A whole entry at once.
    void addEntry(const std::string& name, std::string_view bytes, bool text);
    // Writes the central directory and end record (the output file is not closed).
    void finish();

    static constexpr std::size_t kChunkSize = 1 << 19;

private:
    struct Entry {
        std::string name;
        std::uint64_t offset = 0;
        std::uint64_t compressed = 0;
        std::uint64_t uncompressed = 0;
        std::uint32_t crc = 0;
        bool text = false;
    };

    void submitChunk();
    void writeLocalHeader(const Entry& entry);
    void patchLocalHeader(const Entry& entry);
    void writeCentralHeader(const Entry& entry);
    void writeEnd(std::uint64_t directoryOffset, std::uint64_t directorySize);

    OutputFile& out_;
    ParallelDeflate deflate_;
    std::vector<Entry> entries_;
    std::string chunk_;
    bool open_ = false;
};

}  // namespace korvane
