/*
 * Plans the sector map of a one-stream compound document, then writes it front to back without
 * seeking. The header already names the position of the directory and the tables, so planLayout
 * has to settle every count before the first byte goes out. writeCompoundFile then emits the
 * header, lets the callback write the stream, pads it, and appends the directory, the allocation
 * table and its index. The order of these writes is what makes the planned sector numbers true, so
 * it must match Layout.
 */
#include "export/excel/compound_file.h"

#include <array>
#include <stdexcept>
#include <vector>

#include "common/byte_order.h"
#include "export/output_file.h"

namespace korvane {
namespace {

constexpr std::uint32_t kSectorSize = 512;
constexpr std::uint32_t kEntriesPerSector = kSectorSize / 4;
constexpr std::uint32_t kHeaderDifatEntries = 109;
constexpr std::uint32_t kDifatEntriesPerSector = kEntriesPerSector - 1;  // last one chains
constexpr std::uint32_t kMiniStreamCutoff = 4096;
constexpr std::uint32_t kDirectoryEntrySize = 128;

constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

enum EntryType : std::uint8_t { kStreamEntry = 2, kRootEntry = 5 };
constexpr std::uint8_t kBlack = 1;

// Where every part of the document goes, in sectors after the header.
struct Layout {
    std::uint32_t streamSectors = 0;
    // Sector numbers count from 0 at the first sector after the header. The stream fills 0 to
    // streamSectors - 1, so the directory's number equals the stream's sector count.
    std::uint32_t directorySector = 0;
    std::uint32_t fatSectors = 0;
    std::uint32_t difatSectors = 0;

    std::uint32_t firstFatSector() const { return directorySector + 1; }
    std::uint32_t firstDifatSector() const { return firstFatSector() + fatSectors; }
    std::uint32_t totalSectors() const { return firstDifatSector() + difatSectors; }
};

// Division rounding up, so 4097 bytes in 512-byte sectors give 9. The limit also keeps the
// narrowing to 32 bits from losing digits; a larger result throws.
std::uint32_t ceilDiv(std::uint64_t value, std::uint64_t divisor) {
    const std::uint64_t result = (value + divisor - 1) / divisor;
    if (result > 0x7FFFFFFF) throw std::length_error("compound document too large");
    return static_cast<std::uint32_t>(result);
}

// For 4096 stored bytes the stream takes sectors 0 to 7 and the directory sector 8. The first pass
// counts 9 sectors and asks for one table sector, the second counts 10 and still asks for one, so
// the loop ends with the table in sector 9.
Layout planLayout(std::uint64_t storedSize) {
    Layout layout;
    layout.streamSectors = ceilDiv(storedSize, kSectorSize);
    layout.directorySector = layout.streamSectors;
    // The table must also map its own sectors and the extension sectors: grow to a fixpoint.
    for (;;) {
        // The counts from the previous pass are part of the total. With 127 stream sectors the
        // first pass sees 128 and finds one table sector enough; the second sees 129 and needs
        // two; the third sees 130 and confirms two.
        const std::uint32_t total = layout.streamSectors + 1 + layout.fatSectors + layout.difatSectors;
        const std::uint32_t fat = ceilDiv(total, kEntriesPerSector);
        // The header lists the first 109 table sectors itself. A 110th needs one extension sector,
        // which has room for 127.
        const std::uint32_t difat =
            fat > kHeaderDifatEntries ? ceilDiv(fat - kHeaderDifatEntries, kDifatEntriesPerSector) : 0;
        if (fat == layout.fatSectors && difat == layout.difatSectors) return layout;
        layout.fatSectors = fat;
        layout.difatSectors = difat;
    }
}

// Fields not set here stay zero from the array's initialisation. All positions are sector numbers
// from the layout, not byte offsets.
void writeHeader(OutputFile& out, const Layout& layout) {
    std::array<std::uint8_t, kSectorSize> header{};
    std::copy(std::begin(kSignature), std::end(kSignature), header.begin());
    bytes::putLe16(&header[0x18], 0x003E);  // minor version
    bytes::putLe16(&header[0x1A], 0x0003);  // major version: 512-byte sectors
    bytes::putLe16(&header[0x1C], 0xFFFE);  // little-endian byte order mark
    bytes::putLe16(&header[0x1E], 9);       // sector size 2^9
    bytes::putLe16(&header[0x20], 6);       // mini sector size 2^6
    bytes::putLe32(&header[0x28], 0);       // directory sectors: always 0 in version 3
    bytes::putLe32(&header[0x2C], layout.fatSectors);
    bytes::putLe32(&header[0x30], layout.directorySector);
    bytes::putLe32(&header[0x34], 0);  // transaction signature
    bytes::putLe32(&header[0x38], kMiniStreamCutoff);
    bytes::putLe32(&header[0x3C], kEndOfChain);  // no mini allocation table
    bytes::putLe32(&header[0x40], 0);
    bytes::putLe32(&header[0x44], layout.difatSectors ? layout.firstDifatSector() : kEndOfChain);
    bytes::putLe32(&header[0x48], layout.difatSectors);
    // With eight stream sectors and one table sector, slot 0 holds 9 and the other 108 are marked
    // free.
    for (std::uint32_t i = 0; i < kHeaderDifatEntries; ++i)
        bytes::putLe32(&header[0x4C + 4 * i],
                       i < layout.fatSectors ? layout.firstFatSector() + i : kFreeSector);
    out.write(header.data(), header.size());
}

// The entry must be zeroed beforehand: the name's terminator and the fields not set here are left
// as they are. The 64-byte name field holds 31 units and a terminator, hence the length check.
void putDirectoryEntry(std::uint8_t* entry, std::u16string_view name, EntryType type,
                       std::uint32_t child, std::uint32_t startSector, std::uint64_t size) {
    if (name.size() > 31) throw std::length_error("compound document entry name too long");
    for (std::size_t i = 0; i < name.size(); ++i)
        bytes::putLe16(entry + 2 * i, static_cast<std::uint16_t>(name[i]));
    // The length is in bytes and counts the terminator, so the 8 units of "Workbook" give 18.
    bytes::putLe16(entry + 0x40, static_cast<std::uint16_t>(2 * (name.size() + 1)));
    entry[0x42] = type;
    entry[0x43] = kBlack;
    bytes::putLe32(entry + 0x44, kNoStream);  // left sibling
    bytes::putLe32(entry + 0x48, kNoStream);  // right sibling
    bytes::putLe32(entry + 0x4C, child);
    bytes::putLe32(entry + 0x74, startSector);
    bytes::putLe64(entry + 0x78, size);
}

void writeDirectory(OutputFile& out, std::u16string_view streamName, std::uint64_t storedSize) {
    std::array<std::uint8_t, kSectorSize> sector{};
    // Child 1 is the index of the stream's entry below. The root's start sector and size would
    // describe a mini stream, and there is none.
    putDirectoryEntry(&sector[0], u"Root Entry", kRootEntry, 1, kEndOfChain, 0);
    putDirectoryEntry(&sector[kDirectoryEntrySize], streamName, kStreamEntry, kNoStream, 0, storedSize);
    // Entries 2 and 3 are unused, but their links still need the "none" value, as a zero would
    // name entry 0, the root.
    for (std::uint32_t e = 2; e < kSectorSize / kDirectoryEntrySize; ++e) {
        std::uint8_t* entry = &sector[e * kDirectoryEntrySize];
        bytes::putLe32(entry + 0x44, kNoStream);
        bytes::putLe32(entry + 0x48, kNoStream);
        bytes::putLe32(entry + 0x4C, kNoStream);
    }
    out.write(sector.data(), sector.size());
}

// Writes entries in whole sectors of 128 entries, padding the last with free entries.
class EntryWriter {
public:
    explicit EntryWriter(OutputFile& out) : out_(out) {}
    void put(std::uint32_t value) {
        bytes::putLe32(&sector_[4 * used_], value);
        if (++used_ == kEntriesPerSector) {
            out_.write(sector_.data(), sector_.size());
            used_ = 0;
        }
    }
    // Nothing is flushed on destruction, so a caller that may stop inside a sector has to call
    // this. On a sector boundary it writes nothing.
    void finishSector() {
        while (used_ != 0) put(kFreeSector);
    }

private:
    OutputFile& out_;
    std::array<std::uint8_t, kSectorSize> sector_{};
    std::uint32_t used_ = 0;
};

// Entry s describes sector s, so the loops must follow the layout's order. For eight stream
// sectors, entries 0 to 6 hold 1 to 7, entry 7 ends the chain, entry 8 is the directory, entry 9
// the table itself, and 118 free entries fill the sector.
void writeAllocationTable(OutputFile& out, const Layout& layout) {
    EntryWriter fat(out);
    for (std::uint32_t s = 0; s < layout.streamSectors; ++s)
        fat.put(s + 1 == layout.streamSectors ? kEndOfChain : s + 1);
    fat.put(kEndOfChain);  // the directory's one sector
    for (std::uint32_t s = 0; s < layout.fatSectors; ++s) fat.put(kFatSector);
    for (std::uint32_t s = 0; s < layout.difatSectors; ++s) fat.put(kDifatSector);
    fat.finishSector();
}

// FAT sectors beyond the header's 109 are listed in chained extension sectors.
void writeAllocationTableIndex(OutputFile& out, const Layout& layout) {
    if (layout.difatSectors == 0) return;
    EntryWriter difat(out);
    std::uint32_t fatIndex = kHeaderDifatEntries;
    for (std::uint32_t d = 0; d < layout.difatSectors; ++d) {
        for (std::uint32_t i = 0; i < kDifatEntriesPerSector; ++i, ++fatIndex)
            difat.put(fatIndex < layout.fatSectors ? layout.firstFatSector() + fatIndex : kFreeSector);
        // The link is the 128th entry, so the sector is complete here and finishSector is not
        // needed.
        difat.put(d + 1 < layout.difatSectors ? layout.firstDifatSector() + d + 1 : kEndOfChain);
    }
}

}  // namespace

// An empty stream also gives 4096, so at least eight sectors exist and the directory's start
// sector 0 is valid.
std::uint64_t compoundStreamSize(std::uint64_t streamSize) {
    return streamSize < kMiniStreamCutoff ? kMiniStreamCutoff : streamSize;
}

void writeCompoundFile(OutputFile& out, std::u16string_view streamName, std::uint64_t streamSize,
                       const std::function<void(OutputFile&)>& writeStream) {
    const std::uint64_t storedSize = compoundStreamSize(streamSize);
    const Layout layout = planLayout(storedSize);
    // Sizes are measured from here, so the document need not begin at position 0 of the output.
    const std::uint64_t start = out.position();
    writeHeader(out, layout);
    writeStream(out);
    // A wrong length would shift the directory and tables off their planned sectors. The header
    // and stream are already written when this throws, so the output is then incomplete.
    if (out.position() - start - kSectorSize != streamSize)
        throw std::logic_error("compound document stream size differs from its announced size");
    // Fills both the last sector and a short stream: 5000 bytes take 10 sectors and get 120 zeros,
    // while 100 bytes take 8 sectors and get 3996.
    out.put(static_cast<std::size_t>(std::uint64_t{layout.streamSectors} * kSectorSize - streamSize), '\0');
    writeDirectory(out, streamName, storedSize);
    writeAllocationTable(out, layout);
    writeAllocationTableIndex(out, layout);
}

}  // namespace korvane
