#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace korvane {

class OutputFile;

// Writes a compound document (the OLE2 structured storage of Office 97-2003 files, version
// 3 with 512-byte sectors) holding one stream in its root storage. The stream's bytes are
// laid out contiguously right after the header, followed by the directory, the allocation
// table and, for large files, its extension sectors.
//
// writeStream must write exactly streamSize bytes. A stream shorter than the 4096-byte
// small-stream cutoff is padded with zeros to it, so the document needs no mini stream.
void writeCompoundFile(OutputFile& out, std::u16string_view streamName, std::uint64_t streamSize,
                       const std::function<void(OutputFile&)>& writeStream);

// The stream size the document records for a stream of streamSize bytes.
std::uint64_t compoundStreamSize(std::uint64_t streamSize);

}  // namespace korvane
