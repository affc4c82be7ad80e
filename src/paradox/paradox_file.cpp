#include "paradox/paradox_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "paradox/paradox_error.h"
#include "paradox/paradox_messages.h"

namespace korvane {

ParadoxFile::ParadoxFile(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw ParadoxFileOpenError(paradox_messages::cannotOpenFile(path, std::strerror(errno)));
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || S_ISDIR(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd_);
        fd_ = -1;
        throw ParadoxFileOpenError(paradox_messages::cannotOpenFile(path, std::strerror(error)));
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
    if (__builtin_add_overflow(base, offset, &target) || target < 0) return -1;
    position_ = target;
    return position_;
}

std::int64_t ParadoxFile::read(void* buffer, std::int64_t count) {
    if (count <= 0) return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd_, out + done, static_cast<std::size_t>(count - done),
                                    static_cast<off_t>(position_ + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += got;
    }
    position_ += done;
    return done;
}

}  // namespace korvane
