#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace korvane {

// A staging file is named ".korvane-<process id>-<number>.part" (hidden, and telling which
// process writes it). The process that made a staging file, when name is one.
std::optional<pid_t> stagingFileOwner(std::string_view name);

// Where an export is written until it is complete: a new file beside the target (so that
// renaming it over the target cannot cross a disk), renamed over the target by commit().
// Until then the target keeps what it held before, and a staging that is dropped without
// commit removes what it wrote, so a failed export leaves no file that looks finished.
class StagedFile {
public:
    // Makes the new, empty file with the permissions a plain create gives. Throws
    // ExportError("Can't create the export output file") when it cannot be made or when the
    // target could not be replaced (a directory, a file that may not be written).
    explicit StagedFile(const std::string& target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    const std::string& target() const { return target_; }
    const std::string& path() const { return path_; }
    // The open descriptor of the new file; the caller may close it (releaseDescriptor).
    int descriptor() const { return fd_; }
    int releaseDescriptor();

    // Renames the finished file over the target; throws WriteError when that fails (the
    // new file is removed then).
    void commit();

private:
    std::string target_;
    std::string path_;
    int fd_ = -1;
    bool committed_ = false;
};

}  // namespace korvane
