#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "paradox/paradox_scramble.h"

namespace korvane {

enum class SeekOrigin { Beginning, Current, End };

// A table or blob file opened strictly read-only. It keeps a current position like a
// stream, but reads with pread so that nothing is buffered behind the reader's back.
class ParadoxFile {
public:
    // Throws ParadoxFileOpenError when the file cannot be opened.
    explicit ParadoxFile(const std::string& path);
    ~ParadoxFile();
    ParadoxFile(const ParadoxFile&) = delete;
    ParadoxFile& operator=(const ParadoxFile&) = delete;

    // Size when the file was opened; tables are opened so that nobody else writes them.
    std::int64_t size() const { return size_; }
    std::int64_t position() const { return position_; }

    // The position reached, or -1 when the target lies before the start of the file.
    std::int64_t seek(std::int64_t offset, SeekOrigin origin);
    // Bytes read (fewer than asked only at the end of the file); advances the position.
    // Bytes of a scrambled part come unscrambled, except in a unit cut short by the end of
    // the file, which cannot be put back in order and is given as stored.
    std::int64_t read(void* buffer, std::int64_t count);

    void setScramble(const FileScramble& scramble) { scramble_ = scramble; }
    bool scrambled() const { return scramble_.has_value(); }

private:
    std::int64_t readStored(unsigned char* out, std::int64_t count, std::int64_t offset);
    std::int64_t readScrambled(unsigned char* out, std::int64_t count, std::int64_t offset);

    int fd_ = -1;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
    std::optional<FileScramble> scramble_;
    std::vector<std::uint8_t> units_;  // whole units around a scrambled read
};

}  // namespace korvane
