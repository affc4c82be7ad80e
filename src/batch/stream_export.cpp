#include "batch/stream_export.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "batch/batch_messages.h"
#include "batch/export_targets.h"
#include "batch/staging_cleanup.h"
#include "common/exception.h"
#include "common/file_names.h"
#include "export/export_messages.h"

namespace korvane {
namespace {

constexpr std::size_t kCopyBuffer = 1 << 16;

std::string temporaryDirectory() {
    const char* value = std::getenv("TMPDIR");
    return value != nullptr && *value != '\0' ? value : "/tmp";
}

[[noreturn]] void throwWriteFailed(const std::string& name, int errorNumber) {
    throw WriteError(export_messages::writeFailed(name, std::strerror(errorNumber)));
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Closes the descriptor it holds unless that is standard output.
struct StreamDescriptor {
    int fd;
    bool own;
    ~StreamDescriptor() {
        if (own && fd >= 0) ::close(fd);
    }
};

}  // namespace

StreamExport::StreamExport(std::string streamPath) : streamPath_(std::move(streamPath)) {
    std::string pattern = temporaryDirectory() + "/" + std::string(batch_messages::kStreamFolderPrefix) + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        throw Exception(format(batch_messages::kStreamFolderFailed, pattern.c_str(), std::strerror(errno)));
    folder_ = pattern;
    watchScratchFolder(folder_);
}

StreamExport::~StreamExport() {
    forgetScratchFolder(folder_);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

std::string StreamExport::fileFor(const std::string& tablePath, std::string_view fileExtension) const {
    return folder_ + "/" + changeFileExt(extractFileName(tablePath), fileExtension);
}

void StreamExport::deliver(const std::string& writtenFile) const {
    const int in = ::open(writtenFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) throwWriteFailed(writtenFile, errno);
    const StreamDescriptor input{in, true};
    const bool standard = isStandardOutput(streamPath_);
    const StreamDescriptor output{standard ? STDOUT_FILENO : ::open(streamPath_.c_str(), O_WRONLY | O_CLOEXEC), !standard};
    if (output.fd < 0) throwWriteFailed(streamPath_, errno);
    std::vector<char> buffer(kCopyBuffer);
    for (;;) {
        const ssize_t got = ::read(input.fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throwWriteFailed(writtenFile, errno);
        if (got == 0) return;
        if (!writeAll(output.fd, buffer.data(), static_cast<std::size_t>(got))) throwWriteFailed(streamPath_, errno);
    }
}

}  // namespace korvane
