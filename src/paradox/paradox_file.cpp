/*
 * Gives stream-like reads over a read-only descriptor and undoes a file's scramble on the way out.
 * The place in the file lives in position_, not in the descriptor: seek moves it, and read hands
 * it to pread as an offset, then advances it by the bytes delivered. A read that straddles the
 * scramble's start takes its first part from readStored and the rest from readScrambled.
 */
#include "paradox/paradox_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "paradox/paradox_error.h"
#include "paradox/paradox_messages.h"

namespace korvane {

ParadoxFile::ParadoxFile(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        const std::string reason = std::strerror(errno);
        throw ParadoxFileOpenError(paradox_messages::cannotOpenFile(path, reason), reason);
    }
    // Zeroed, so that when fstat fails the directory test is false and errno gives the reason. The
    // reason is taken before close, which may change errno. A constructor that throws never runs
    // the destructor, so the descriptor is closed here.
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || S_ISDIR(info.st_mode)) {
        const std::string reason = std::strerror(S_ISDIR(info.st_mode) ? EISDIR : errno);
        ::close(fd_);
        fd_ = -1;
        throw ParadoxFileOpenError(paradox_messages::cannotOpenFile(path, reason), reason);
    }
    size_ = static_cast<std::int64_t>(info.st_size);
}

ParadoxFile::~ParadoxFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::int64_t ParadoxFile::seek(std::int64_t offset, SeekOrigin origin) {
    std::int64_t base = 0;
    if (origin == SeekOrigin::Current) base = position_;
    if (origin == SeekOrigin::End) base = size_;
    std::int64_t target = 0;
    // An overflow or a target before the start leaves position_ as it was. A target past the end
    // is accepted, and reads there give 0 bytes.
    if (__builtin_add_overflow(base, offset, &target) || target < 0) return -1;
    position_ = target;
    return position_;
}

std::int64_t ParadoxFile::read(void* buffer, std::int64_t count) {
    if (count <= 0) return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    std::int64_t done = 0;
    if (scramble_ && position_ < scramble_->start) {
        done = readStored(out, std::min(count, scramble_->start - position_), position_);
    } else if (!scramble_) {
        done = readStored(out, count, position_);
    }
    // Goes on only when the first part came in full: with a start of 2048, a read of 100 bytes at
    // 2000 must have 48 before the other 52 are fetched.
    if (scramble_ && done < count && position_ + done >= scramble_->start)
        done += readScrambled(out + done, count - done, position_ + done);
    position_ += done;
    return done;
}

std::int64_t ParadoxFile::readStored(unsigned char* out, std::int64_t count, std::int64_t offset) {
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd_, out + done, static_cast<std::size_t>(count - done),
                                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += got;
    }
    return done;
}

// Reads the whole units that hold the bytes asked for, so that each can be put back in order.
std::int64_t ParadoxFile::readScrambled(unsigned char* out, std::int64_t count, std::int64_t offset) {
    const std::int64_t firstUnit = (offset - scramble_->start) / kScrambleUnitSize;
    const std::int64_t unitsStart = scramble_->start + firstUnit * kScrambleUnitSize;
    const std::int64_t lead = offset - unitsStart;
    // Rounded up: were a unit 256 bytes, 10 bytes at 250 past the start would need (250 + 10 +
    // 255) / 256 = 2 units.
    const std::int64_t unitCount = (lead + count + kScrambleUnitSize - 1) / kScrambleUnitSize;
    units_.resize(static_cast<std::size_t>(unitCount * kScrambleUnitSize));
    const std::int64_t got = readStored(units_.data(), unitCount * kScrambleUnitSize, unitsStart);
    for (std::int64_t unit = 0; (unit + 1) * kScrambleUnitSize <= got; ++unit) {
        const std::span<std::uint8_t, kScrambleUnitSize> bytes(units_.data() + unit * kScrambleUnitSize,
                                                               kScrambleUnitSize);
        unscrambleUnit(bytes, scramble_->key, unitScrambleAt(*scramble_, firstUnit + unit));
    }
    // When the file ends before the bytes asked for, got is less than lead, and the clamp turns
    // the negative difference into 0.
    const std::int64_t available = std::clamp<std::int64_t>(got - lead, 0, count);
    std::copy_n(units_.data() + lead, available, out);
    return available;
}

}  // namespace korvane
