#pragma once

// The Paradox table reader: ParadoxTable with its field definitions, records, field accessors
// and blob streams. Including this header gives the whole reader.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/unreadable_file.h"
#include "paradox/paradox_blob_stream.h"
#include "paradox/paradox_error.h"
#include "paradox/paradox_field.h"
#include "paradox/paradox_field_defs.h"
#include "paradox/paradox_field_destination.h"
#include "paradox/paradox_file.h"
#include "paradox/paradox_layout.h"
#include "paradox/paradox_record.h"
#include "paradox/paradox_scramble.h"

namespace korvane {

// Bits of ParadoxTable::options.
enum class ParadoxTableOption : std::uint16_t {
    ReadHeaderParams = 0x0001,   // read and check the table parameters on opening
    ReadFieldDefs = 0x0002,      // build the field definitions from the header
    ReadFieldNames = 0x0004,     // read the field names from the header
    FullPages = 0x0008,          // count every page as full
    IgnoreFileSize = 0x0010,     // accept a size that is not the header plus whole pages
    CheckBlobHeader = 0x0020,    // check the blob file's header block on opening it
    ReadBlobFile = 0x0040,       // read blob contents from the blob file
    RecordBlobsOnly = 0x0080,    // without the blob file, give the head stored in the record
    IgnoreBlobVersion = 0x0100,  // do not compare blob modification numbers
    // With IgnoreFileSize: a last page cut short by the end of the file is counted when it
    // holds its page header, and gives the records that lie whole in the file.
    ReadCutLastPage = 0x0200,
};

// The last page of a table whose file ends inside it (read with ReadCutLastPage).
struct CutPage {
    std::int32_t recordsNamed = 0;  // by its page header
    std::int32_t recordsWhole = 0;  // of those, the ones whose bytes are all in the file
    std::int64_t bytes = 0;         // of the page in the file, its header included
};

class ParadoxTable {
public:
    static constexpr std::uint16_t kDefaultOptions = 0x0067;
    // Read-only access that lets other programs read but not write the files; the value
    // the program shows as the table's "File Type".
    static constexpr std::uint16_t kOpenReadShareDenyWrite = 0x20;

    // Stores the arguments and opens nothing. An empty blob file name becomes the table
    // path with the extension ".mb" (an existing file that differs only in letter case,
    // such as ORDERS.MB next to ORDERS.DB, is taken instead).
    explicit ParadoxTable(std::string fileName, std::uint16_t mode = kOpenReadShareDenyWrite,
                          std::string blobFileName = {});
    ~ParadoxTable();
    ParadoxTable(const ParadoxTable&) = delete;
    ParadoxTable& operator=(const ParadoxTable&) = delete;

    const std::string& fileName() const { return fileName_; }
    const std::string& blobFileName() const { return blobFileName_; }
    std::uint16_t mode() const { return mode_; }

    // Table parameters; 0 means not known yet, and asking opens the table (which reads
    // them from the header). A value set before the first access is never replaced.
    std::uint16_t recordSize();
    std::uint16_t headerSize();
    std::uint16_t pageSize();
    std::uint8_t tableLevel();
    // 0 record size, 1 header size, 2 page size, any other index 0.
    std::uint16_t headerParam(int index);
    void setRecordSize(std::uint16_t value) { recordSize_ = value; }
    void setHeaderSize(std::uint16_t value) { headerSize_ = value; }
    void setPageSize(std::uint16_t value) { pageSize_ = value; }
    void setTableLevel(std::uint8_t value) { tableLevel_ = value; }
    // Valid once the table file is open.
    std::uint32_t protectionWord1() const { return protectionWord1_; }
    std::uint32_t protectionWord2() const { return protectionWord2_; }
    // Whether the pages of a password-protected table are put back in order as they are read;
    // false for a plain table and for a protected one whose pages cannot be.
    bool pagesUnscrambled() { return dbStream().scrambled(); }

    std::uint16_t options() const { return options_; }
    void setOptions(std::uint16_t options) { options_ = options; }
    bool hasOption(ParadoxTableOption option) const;
    // Whether blob contents are read at all (from the blob file, or the head kept in the record);
    // when not, every blob reads as blank.
    bool blobsReadable() const {
        return hasOption(ParadoxTableOption::ReadBlobFile) || hasOption(ParadoxTableOption::RecordBlobsOnly);
    }
    void setOption(ParadoxTableOption option, bool on);

    // Built on first use from the header (or left empty for manual definitions).
    ParadoxFieldDefs& fieldDefs();

    // The table file, opened (and its header checked) on first use.
    ParadoxFile& dbStream();
    std::int64_t dbSeek(std::int64_t offset, SeekOrigin origin);
    void dbRead(void* buffer, std::int64_t count);
    // The blob file, opened (and its header checked) on first successful use.
    ParadoxFile& mbStream();
    // Whether the blob file can be opened; when it cannot (missing, no permission), the
    // reason is kept (unreadableBlobFile) and blobs longer than their head read as blank.
    // The first call tries to open it.
    bool blobFileUnavailable();
    const std::optional<UnreadableFile>& unreadableBlobFile() const { return unreadableBlobFile_; }
    std::int64_t mbSeek(std::int64_t offset, SeekOrigin origin);
    void mbRead(void* buffer, std::int64_t count);
    // The blob-file block that starts at offset (shorter at the end of the file). The last
    // block asked for is kept until another page is loaded, so the values suballocated in
    // one block cost one read per page.
    std::span<const std::uint8_t> mbBlock(std::int64_t offset);
    // Where the contents of a suballocated blob lie, from its leader's block word (an index of
    // at most kMaxSuballocationIndex), length and modification number: in its block (inBlock,
    // valid until another block is asked for) or, when they run past it, empty there and read
    // from fileOffset. Throws ParadoxError for a block or entry that does not hold them.
    struct SuballocatedBlob {
        std::span<const std::uint8_t> inBlock;
        std::int64_t fileOffset = 0;
        std::int32_t length = 0;
    };
    SuballocatedBlob suballocatedBlob(std::uint32_t blockWord, std::int32_t length, std::uint16_t modification);
    // Throws ParadoxError when a blob's stored modification number is not its leader's (unless
    // IgnoreBlobVersion is set).
    void checkBlobModification(std::uint16_t stored, std::uint16_t leader) const;

    // Pages of the table file after the header.
    std::int32_t pageCount();
    // Loads a page (a negative index unloads); invalidates the records and field accessors
    // of the page loaded before.
    void setPageIndex(std::int32_t index);
    std::int32_t pageIndex() const { return pageIndex_; }
    // Record slots of the loaded page; throws when no page is loaded.
    std::int32_t recordCount() const;
    std::int32_t maxRecordsPerPage();
    // The recordSize bytes of a slot of the loaded page.
    const std::uint8_t* recordData(std::int32_t index) const {
        checkRecordIndex(index);
        return page_ + paradox_layout::kPageHeaderSize + std::int64_t{index} * loadedRecordSize_;
    }
    ParadoxRecord& records(std::int32_t index);
    // The last page when the end of the file cuts it short and ReadCutLastPage reads it;
    // nothing for a table of whole pages. Reads the page's header.
    std::optional<CutPage> cutLastPage();

private:
    void openTableFile();
    // The key of a password-protected table; nothing for a plain one.
    std::optional<ScrambleKey> scrambleKey() const;
    void findBlobScramble();
    void readHeaderParams();
    void buildFieldDefs();
    void readFieldNames(std::int64_t namesStart);
    std::uint8_t readDbByteAt(std::int64_t offset);
    std::uint16_t readDbWordAt(std::int64_t offset);
    std::uint32_t readDbLongAt(std::int64_t offset);
    void releaseRecords();
    void loadPage(std::int32_t index);
    // The page at offset, served from the pages read ahead; valid until the next call.
    const std::uint8_t* readPageAt(std::int64_t offset, std::int32_t pageSize);
    // The last page, cut short by the end of the file after available bytes.
    const std::uint8_t* readCutPage(std::int64_t offset, std::int32_t pageSize, std::int64_t available);
    // The record slots a page header names, as the options count them.
    std::int32_t slotsNamed(const std::uint8_t* pageHeader);
    // Records that lie whole in the first pageBytes bytes of a page.
    std::int32_t wholeRecordsIn(std::int64_t pageBytes);
    // The cut page after wholePages whole pages, when the file holds its page header and
    // that header reads as a page of this table; looked at once.
    const std::optional<CutPage>& cutPageAt(std::int64_t wholePages);
    // Asked for every record a loader reads: the failures out of line.
    void checkRecordIndex(std::int32_t index) const {
        if (pageIndex_ < 0 || index < 0 || index >= recordCount_) failRecordIndex(index);
    }
    [[noreturn]] void failRecordIndex(std::int32_t index) const;

    std::string fileName_;
    std::string blobFileName_;
    std::uint16_t mode_;
    std::unique_ptr<ParadoxFile> dbStream_;
    std::unique_ptr<ParadoxFile> mbStream_;
    std::optional<UnreadableFile> unreadableBlobFile_;
    std::int64_t mbBlockOffset_ = -1;  // of the kept blob-file block, -1 when none
    std::vector<std::uint8_t> mbBlock_;
    std::uint16_t recordSize_ = 0;
    std::uint16_t headerSize_ = 0;
    std::uint16_t pageSize_ = 0;
    std::uint8_t tableLevel_ = 0;
    std::uint16_t options_ = kDefaultOptions;
    std::uint32_t protectionWord1_ = 0;
    std::uint32_t protectionWord2_ = 0;
    std::unique_ptr<ParadoxFieldDefs> fieldDefs_;

    std::int32_t pageIndex_ = -1;
    std::int32_t recordCount_ = 0;
    std::int32_t loadedRecordSize_ = 0;   // record size the loaded page was cut with
    // Pages are mostly read one after another, so the ones that follow the page asked for
    // are read with it, up to this many bytes, and kept for the next requests.
    static constexpr std::int64_t kReadAheadBytes = 64 * 1024;
    std::vector<std::uint8_t> readAhead_;
    const std::uint8_t* page_ = nullptr;  // the loaded page in readAhead_, its 6-byte header first
    std::vector<std::uint8_t> cutPageBytes_;  // a cut last page, zero-filled past the file's end
    std::optional<CutPage> cutPage_;
    bool cutPageLookedAt_ = false;
    std::int64_t readAheadStart_ = 0;  // file offset of readAhead_'s first byte
    std::vector<std::unique_ptr<ParadoxRecord>> records_;  // grows only; see ParadoxRecord
};

}  // namespace korvane
