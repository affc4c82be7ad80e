#include "loading/paradox_opening.h"

#include <exception>

#include "paradox/paradox_layout.h"
#include "paradox/paradox_table.h"

namespace korvane {
namespace {

std::int64_t fieldTableStart(int level) {
    return level <= 2 ? paradox_layout::kFieldTableOffsetLevel1 : paradox_layout::kFieldTableOffsetLevel3;
}

std::int64_t tableNameSize(int level) {
    return level == 5 ? paradox_layout::kTableNameSizeLevel5 : paradox_layout::kTableNameSize;
}

// With the header size supplied, the reader checks the rest of the header itself; what is
// left is whether the supplied size fits what the header describes.
bool headerHoldsTogether(ParadoxTable& reader) {
    using namespace paradox_layout;
    const std::int64_t headerSize = reader.headerSize();
    const std::int64_t recordSize = reader.recordSize();
    const std::int64_t pageSize = reader.pageSize();
    const int level = reader.tableLevel();
    if (pageSize < kMinPageSize || pageSize > kMaxPageSize) return false;
    if (recordSize > pageSize - kPageHeaderSize) return false;
    const ParadoxFieldDefs& defs = reader.fieldDefs();
    std::int64_t headerEnd = fieldTableStart(level) + defs.count() * kFieldTableBytesPerField + kFieldTableGap +
                             tableNameSize(level);
    std::int64_t recordBytes = 0;
    for (std::int32_t i = 0; i < defs.count(); ++i) {
        headerEnd += static_cast<std::int64_t>(defs.items(i).name().size()) + 1;
        recordBytes += defs.items(i).dataSize();
    }
    if (headerEnd > headerSize || recordBytes > recordSize) return false;
    const std::int64_t pagesBytes = reader.dbStream().size() - headerSize;
    return pagesBytes >= 0 && pagesBytes % pageSize == 0;
}

bool smallHeaderOpens(const std::string& tablePath, std::uint16_t headerSize) {
    try {
        ParadoxTable reader(tablePath);
        reader.setHeaderSize(headerSize);
        return headerHoldsTogether(reader);
    } catch (const std::exception&) {
        return false;
    }
}

// The header size as stored, 0 when it cannot be read.
std::uint16_t storedHeaderSize(const std::string& tablePath) {
    try {
        ParadoxTable reader(tablePath);
        reader.setOption(ParadoxTableOption::ReadHeaderParams, false);
        std::uint8_t bytes[2] = {};
        reader.dbSeek(paradox_layout::kHeaderSizeOffset, SeekOrigin::Beginning);
        reader.dbRead(bytes, sizeof bytes);
        return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    } catch (const std::exception&) {
        return 0;
    }
}

// Opens the table as the opening says and counts its pages, which is where the reader
// checks the header and the file size.
void probe(const std::string& tablePath, const ParadoxOpening& opening) {
    ParadoxTable reader(tablePath);
    opening.applyTo(reader);
    reader.pageCount();
}

// Bytes after the last whole page; -1 when the file is shorter than its header, holds no
// whole page nor a cut one with its page header (nothing would be left to read) or its
// header cannot be read.
std::int64_t tailBytes(const std::string& tablePath, const ParadoxOpening& opening) {
    try {
        ParadoxTable reader(tablePath);
        opening.applyTo(reader);
        const std::int64_t pagesBytes = reader.dbStream().size() - reader.headerSize();
        const std::int64_t pageSize = reader.pageSize();
        if (pagesBytes < 0 || pageSize <= 0) return -1;
        if (pagesBytes / pageSize == 0) {
            // Only a cut page: worth reading when it is one.
            reader.setOption(ParadoxTableOption::IgnoreFileSize, true);
            reader.setOption(ParadoxTableOption::ReadCutLastPage, true);
            if (reader.pageCount() == 0) return -1;
        }
        return pagesBytes % pageSize;
    } catch (const std::exception&) {
        return -1;
    }
}

}  // namespace

void ParadoxOpening::applyTo(ParadoxTable& reader) const {
    if (headerSize != 0) reader.setHeaderSize(headerSize);
    if (ignoreFileSize) {
        reader.setOption(ParadoxTableOption::IgnoreFileSize, true);
        reader.setOption(ParadoxTableOption::ReadCutLastPage, true);
    }
}

ParadoxOpening decideParadoxOpening(const std::string& tablePath) {
    ParadoxOpening opening;
    for (;;) {
        try {
            probe(tablePath, opening);
            return opening;
        } catch (const ParadoxHeaderSizeError&) {
            const std::uint16_t headerSize = storedHeaderSize(tablePath);
            if (opening.headerSize != 0 || headerSize == 0 || !smallHeaderOpens(tablePath, headerSize)) throw;
            opening.headerSize = headerSize;
        } catch (const ParadoxFileSizeError&) {
            const std::int64_t tail = opening.ignoreFileSize ? -1 : tailBytes(tablePath, opening);
            if (tail <= 0) throw;
            opening.ignoreFileSize = true;
            opening.unreadTailBytes = tail;
        }
    }
}

}  // namespace korvane
