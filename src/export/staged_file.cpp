/*
 * Creates a temporary file beside the target and renames it over the target on commit, so a failed
 * export leaves the old target alone. The temporary name carries the process id, which
 * stagingFileOwner reads back. A StagedFile destroyed without a successful commit removes its
 * file.
 */
#include "export/staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "common/file_names.h"
#include "export/export_messages.h"

namespace korvane {
namespace {

constexpr int kCreateAttempts = 100;
constexpr std::string_view kStagingPrefix = ".korvane-";
constexpr std::string_view kStagingSuffix = ".part";

std::atomic<unsigned> stagingCounter{0};

// The target must be a file we may replace: an existing directory or a file we may not
// write is refused before anything is written, as a direct create would refuse it.
bool targetReplaceable(const std::string& target) {
    struct stat info {};
    // Only a missing file counts as free to create; any other stat error refuses the target.
    if (::stat(target.c_str(), &info) != 0) return errno == ENOENT;
    return !S_ISDIR(info.st_mode) && ::access(target.c_str(), W_OK) == 0;
}

bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

// Gives 1234 for ".korvane-1234-7.part" and nothing for a name of another form. Prefix and suffix
// cannot overlap, as the prefix ends in a dash and the suffix has none.
std::optional<pid_t> stagingFileOwner(std::string_view name) {
    if (!name.starts_with(kStagingPrefix) || !name.ends_with(kStagingSuffix)) return std::nullopt;
    name.remove_prefix(kStagingPrefix.size());
    name.remove_suffix(kStagingSuffix.size());
    const std::size_t dash = name.find('-');
    // At most nine digits, so the owner is no more than 999999999 and fits a 32-bit pid_t.
    if (dash == std::string_view::npos || dash > 9 || !allDigits(name.substr(0, dash)) || !allDigits(name.substr(dash + 1)))
        return std::nullopt;
    pid_t owner = 0;
    for (char c : name.substr(0, dash)) owner = owner * 10 + (c - '0');
    return owner > 0 ? std::optional<pid_t>(owner) : std::nullopt;
}

StagedFile::StagedFile(const std::string& target) : target_(target) {
    if (!targetReplaceable(target)) throw ExportError(export_messages::kCannotCreateOutputFile);
    const std::string directory = extractFileDir(target);
    // For "/out.db" with an empty directory the prefix must be "/"; for plain "out.db" it stays
    // empty, meaning the current directory. Staying in the target's directory lets commit use a
    // plain rename.
    const bool inRoot = directory.empty() && !target.empty() && target.front() == '/';
    std::string prefix = inRoot ? std::string(1, '/') : directory;
    if (!prefix.empty() && prefix.back() != '/') prefix.push_back('/');
    prefix.append(kStagingPrefix).append(std::to_string(::getpid())).push_back('-');
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        std::string candidate = prefix + std::to_string(stagingCounter.fetch_add(1)) + std::string(kStagingSuffix);
        // O_EXCL with the usual 0666 keeps the user's umask in force, unlike mkstemp's 0600.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = fd;
            path_ = std::move(candidate);
            return;
        }
        // A name already in use, perhaps left by an earlier process with the same id, moves on to
        // the next number; other errors would only repeat.
        if (errno != EEXIST) break;
    }
    throw ExportError(export_messages::kCannotCreateOutputFile);
}

StagedFile::~StagedFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !path_.empty()) ::unlink(path_.c_str());
}

// The caller must close the descriptor from here on; the path still belongs to this object.
int StagedFile::releaseDescriptor() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void StagedFile::commit() {
    if (fd_ >= 0) {
        const int fd = releaseDescriptor();
        // close can report a late write error, so it is checked before the target is replaced.
        if (::close(fd) != 0) throw WriteError(export_messages::writeFailed(target_, std::strerror(errno)));
    }
    if (::rename(path_.c_str(), target_.c_str()) != 0)
        throw WriteError(export_messages::writeFailed(target_, std::strerror(errno)));
    // Set only after the rename, so a failed one still has the destructor remove the staged file.
    committed_ = true;
}

}  // namespace korvane
