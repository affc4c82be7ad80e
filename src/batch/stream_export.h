#pragma once

#include <string>
#include <string_view>

namespace korvane {

// An export headed for a stream (standard output, a device, a FIFO): the exporters write
// files they can seek in and rename, so the table is exported into a folder of its own in
// the temporary directory first, then copied into the stream. The folder goes with
// everything in it when this does.
class StreamExport {
public:
    // Throws Exception (with the system's reason) when the folder cannot be made.
    explicit StreamExport(std::string streamPath);
    ~StreamExport();
    StreamExport(const StreamExport&) = delete;
    StreamExport& operator=(const StreamExport&) = delete;

    const std::string& folder() const { return folder_; }
    // The file the exporter is to write for a table.
    std::string fileFor(const std::string& tablePath, std::string_view fileExtension) const;
    // Copies the written file into the stream; throws WriteError naming the stream and the
    // reason when a read or write fails (a reader that went away, say).
    void deliver(const std::string& writtenFile) const;

private:
    std::string streamPath_;
    std::string folder_;
};

}  // namespace korvane
