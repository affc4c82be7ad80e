/*
 * Turns the header of a dBase or FoxPro table file into version, code page, field list, memo file
 * and index, then hands out records by number. open() runs these steps in a fixed order because
 * each uses what the one before it stored: the version picks the descriptor layout, the code page
 * upper-cases the field names, and the field types decide whether a memo file is needed. Records
 * come from a read-ahead cache that readRecord refills. The count is kept apart from it, in a scan
 * position that moves forward as the file grows.
 */
#include "dbase/dbf_table_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/byte_order.h"
#include "common/exception.h"
#include "common/file_names.h"
#include "dbase/dbf_errors.h"
#include "dbase/dbf_index_file.h"
#include "dbase/dbf_lang.h"
#include "dbase/dbf_memo.h"
#include "dbase/dbf_messages.h"

namespace korvane {

namespace {

// Table file header.
constexpr std::int64_t kFixedHeaderBytes = 32;
constexpr std::size_t kVersionOffset = 0;
constexpr std::size_t kRecordCountOffset = 4;
constexpr std::size_t kHeaderLengthOffset = 8;
constexpr std::size_t kRecordLengthOffset = 10;
constexpr std::size_t kProductionIndexOffset = 28;
constexpr std::size_t kLanguageIdOffset = 29;
// Lies past the fixed 32 bytes, so it can be read only after open() has set the full header
// length.
constexpr std::size_t kLanguageNameOffset = 32;
constexpr std::size_t kLanguageNameLength = 32;

// Field descriptors below level 7 and at level 7.
struct DescriptorLayout {
    std::int64_t start;
    std::int64_t length;
    std::size_t nameLength;
    // This and the offsets below count from the start of one descriptor, not of the file.
    std::size_t typeOffset;
    std::size_t lengthOffset;
    std::size_t decimalsOffset;
    std::size_t flagsOffset;    // FoxPro null flag; unused at level 7
    std::size_t autoIncOffset;  // level 7 only
};
// Slot i (from 1) starts at start + (i - 1) * length: the third is at 32 + 2 * 32 = 96 here, and
// at 68 + 2 * 48 = 164 at level 7.
constexpr DescriptorLayout kDescriptors{32, 32, 11, 11, 16, 17, 18, 0};
constexpr DescriptorLayout kLevel7Descriptors{68, 48, 32, 32, 33, 34, 0, 42};

// Stands where the first byte of the next descriptor's name would be.
constexpr std::uint8_t kDescriptorTerminator = 0x0D;
// The byte that ends a table file; a slot that starts with it past the stored count is no record.
constexpr std::uint8_t kEndOfFileMarker = 0x1A;
constexpr std::uint8_t kFoxProNullableFlag = 0x02;
constexpr int kMaxFieldCount = 4095;
constexpr const char* kNullFlagsName = "_NULLFLAGS";
constexpr const char* kLockName = "_DBASELOCK";
constexpr int kLockFieldFixedBytes = 8;

// Level-7 field properties: a 16-byte block after the descriptors, then 15-byte entries.
constexpr std::int64_t kPropertyBlockBytes = 16;
// Within an entry the field number is at byte 2, the kind at 4, the data offset at 11 and the data
// length at 13, each but the kind a 16-bit value.
constexpr std::int64_t kPropertyEntryBytes = 15;
enum class PropertyKind : std::uint8_t { Required = 1, Minimum = 2, Maximum = 3, Default = 4 };

// Records are read ahead in pieces of about this size.
constexpr std::int64_t kRecordCacheBytes = 256 * 1024;

[[noreturn]] void rejectTable() { throw DbfError(dbf_messages::kInvalidDbfFile); }

// A name that fills its whole width has no NUL, so the search is bounded by maxLength. The caller
// must make sure that many bytes exist at p.
std::string textUpToNul(const std::uint8_t* p, std::size_t maxLength) {
    const void* nul = std::memchr(p, 0, maxLength);
    const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - p) : maxLength;
    return std::string(reinterpret_cast<const char*>(p), length);
}

}  // namespace

DbfTableFile::DbfTableFile(TimestampHandling dateTimeHandling) : dateTimeHandling_(dateTimeHandling) {}

DbfTableFile::~DbfTableFile() { close(); }

// Does nothing when already open. Zero lengths are reported through openCancelled_ and a plain
// return, without a call to close(), so the caller has to check the flag.
void DbfTableFile::open() {
    if (active()) return;
    openCancelled_ = false;
    setPagesAfterHeader(true);
    PagedFile::open();
    // The real header length is itself stored in these first 32 bytes, so they are made available
    // first and the length is raised further down.
    setHeaderLength(kFixedHeaderBytes);
    decideVersion();
    fieldDefs_.setVersion(version_);

    const std::int64_t recordLength = bytes::le16(header() + kRecordLengthOffset);
    const std::int64_t headerLength = bytes::le16(header() + kHeaderLengthOffset);
    if (recordLength == 0 || headerLength == 0) {
        setRecordLength(0);
        setHeaderLength(0);
        openCancelled_ = true;
        return;
    }
    storedRecordCount_ = bytes::le32(header() + kRecordCountOffset);
    // Slots up to the stored count are taken as records whatever their first byte is. With a
    // stored count of 100, the search for the end marker begins at slot 101.
    markerScannedTo_ = storedRecordCount_;
    markerSlot_ = 0;
    productionIndexFlag_ = header()[kProductionIndexOffset] != 0;
    languageId_ = version_ == TableVersion::DBase7 ? 0 : header()[kLanguageIdOffset];
    setRecordLength(recordLength);
    setHeaderLength(headerLength);
    // Must come before the descriptors are read, since their names are upper-cased in the code
    // page chosen here.
    decideCodePage();
    readFieldDescriptors();
    openMemoFile();
    openProductionIndex();
}

// The memo file is closed but its object is kept, so memoFileName() still answers afterwards.
// Setting cacheCount_ to 0 makes the cached range empty, so a stale cacheFirst_ cannot produce a
// hit. The fallback code page is left alone and applies to the next open().
void DbfTableFile::close() {
    mdxFile_.reset();
    if (memoFile_) memoFile_->close();
    PagedFile::close();
    cache_.clear();
    cache_.shrink_to_fit();
    cacheCount_ = 0;
    languageId_ = 0;
    languageName_.clear();
    fileCodePage_ = 0;
    useCodePage_ = 0;
}

void DbfTableFile::decideVersion() {
    const std::uint8_t v = header()[kVersionOffset];
    // Only the low three bits choose the family, so flag bits above them do not matter: 0x83 gives
    // 3 and 0xF5 gives 5.
    switch (v & 7) {
        case 2:
        case 5: version_ = TableVersion::FoxPro; break;
        // Both levels share this value; a language driver byte other than 0 is what marks the
        // table as level 4.
        case 3: version_ = header()[kLanguageIdOffset] != 0 ? TableVersion::DBase4 : TableVersion::DBase3; break;
        case 4: version_ = TableVersion::DBase7; break;
        case 0:
        case 1:
            // 0 and 1 are too common as low bits to accept alone, so the whole byte must match:
            // 0x30 passes, 0x20 is rejected.
            if (v != 0x30 && v != 0x31) rejectTable();
            version_ = TableVersion::FoxPro;
            break;
        default: rejectTable();
    }
}

void DbfTableFile::decideCodePage() {
    if (version_ == TableVersion::DBase7) {
        // Clips the name to the header: a header of 50 bytes leaves 18 for it, and one of 32 or
        // fewer leaves none.
        const std::int64_t available = std::min<std::int64_t>(kLanguageNameLength, headerLength() - kLanguageNameOffset);
        if (available > 0) languageName_ = textUpToNul(header() + kLanguageNameOffset, static_cast<std::size_t>(available));
        fileCodePage_ = codePageOfLanguageName(languageName_);
    } else {
        fileCodePage_ = codePageOfLanguageId(header()[kLanguageIdOffset]);
    }
    useCodePage_ = fileCodePage_ != 0 ? fileCodePage_ : fallbackCodePage_;
}

// Walks the descriptor slots with i, while runningOffset tracks where each field starts in a
// record and nullCounter hands out bits of the null flags field. All three depend on file order,
// so no slot may be skipped without accounting for its bytes and bits.
void DbfTableFile::readFieldDescriptors() {
    fieldDefs_.clear();
    nullFlagsIndex_ = -1;
    lockIndex_ = -1;
    hasAutoInc_ = false;
    const bool level7 = version_ == TableVersion::DBase7;
    const bool foxPro = version_ == TableVersion::FoxPro;
    const DescriptorLayout& layout = level7 ? kLevel7Descriptors : kDescriptors;
    const std::int64_t headerLength = this->headerLength();
    // Whole slots only: a header of 97 bytes below level 7 gives 65 / 32 = 2, and the odd byte is
    // left for the terminator.
    const std::int64_t expected = (headerLength - layout.start) / layout.length;
    // Descriptors are taken only from inside the stored header; a header without room for
    // one, or whose first descriptor slot is the terminator, holds no fields.
    if (expected < 1 || header()[layout.start] == kDescriptorTerminator) {
        throw DbfError(format(dbf_messages::kInvalidFieldCount, 0));
    }

    // Names are upper-cased by the letters of the code page they are written in.
    const AnsiUpperCase upperCase(useCodePage_);
    // Byte 0 of a record is its flag byte, so fields start at 1. Lengths of 10 and 5 put the first
    // two fields at 1 and 11 and a third at 16.
    std::int64_t runningOffset = 1;
    int nullCounter = 0;
    std::int64_t i = 1;
    for (;;) {
        if (i > kMaxFieldCount) throw DbfError(format(dbf_messages::kInvalidFieldCount, static_cast<int>(i)));
        const std::uint8_t* d = header() + layout.start + (i - 1) * layout.length;
        const std::string name = upperCase(textUpToNul(d, layout.nameLength));
        const std::uint8_t letter = d[layout.typeOffset];
        int length = d[layout.lengthOffset];
        int decimals = d[layout.decimalsOffset];
        const bool nullable = foxPro && (d[layout.flagsOffset] & kFoxProNullableFlag) && name != kNullFlagsName;
        // FoxPro character fields use the decimals byte as the high byte of the length: 44 with
        // decimals 1 means 44 + 256 = 300. Without this, the offsets of the fields after it would
        // be wrong too.
        if (foxPro && (letter == 'C' || letter == 'c')) {
            length += 256 * decimals;
            decimals = 0;
        }

        DbfFieldDef& def = fieldDefs_.add();
        def.fieldName = name;
        def.recordOffset = static_cast<std::int32_t>(runningOffset);
        def.storedLength = length;
        def.size = length;
        def.precision = decimals;
        if (level7) def.autoIncNext = static_cast<std::int32_t>(bytes::le32(d + layout.autoIncOffset));
        if (level7 && letter == '+') hasAutoInc_ = true;
        // The tests below on nativeFieldType and fieldType depend on this call having run.
        applyFieldTypeLetter(def, letter, length, decimals, version_);
        // A varchar or varbinary field has its length bit first, then its null bit.
        if (def.nativeFieldType == 'V' || def.nativeFieldType == 'Q') def.varLengthPosition = nullCounter++;
        // The counter runs across fields: a nullable varchar in front takes bits 0 and 1, so a
        // nullable field after it gets 2. -1 means the field has no null bit.
        def.nullPosition = nullable ? nullCounter++ : -1;
        if (name.empty() || def.fieldType == FieldType::Unknown) rejectTable();

        const int index = fieldDefs_.count() - 1;
        if (name == kLockName) {
            lockIndex_ = index;
            // The host name gets what the fixed bytes leave over. For a name of 10 characters, a
            // field of 24 gives min(16, 10) = 10, one of 12 gives 4, and one shorter than 8 gives
            // 0.
            const int hostNameLength = static_cast<int>(DbfSettings::instance().computerName.size());
            lockUserNameLength_ = std::max(0, std::min(length - kLockFieldFixedBytes, hostNameLength));
        }
        if (name == kNullFlagsName) nullFlagsIndex_ = index;
        runningOffset += length;

        ++i;
        // Tested before the terminator, so that the next slot is looked at only when it lies
        // inside the header.
        if (i > expected) break;
        if (header()[layout.start + (i - 1) * layout.length] == kDescriptorTerminator) break;
    }

    // Fields whose bytes run past the record read as having no value.
    for (int f = 0; f < fieldDefs_.count(); ++f) {
        DbfFieldDef& def = fieldDefs_[f];
        // Such a field stays in the list, so field numbers and offsets of the others hold. At
        // offset 91 with 10 decoded bytes it ends at 101 and does not fit a record of 100.
        def.fitsRecord = def.recordOffset + static_cast<std::int64_t>(def.decodedLength(version_)) <= recordLength();
    }
    // i is now one past the last descriptor, so this is the byte after the terminator: with two
    // fields, 68 + 2 * 48 = 164 holds the terminator and the properties start at 165.
    if (level7) readLevel7Properties(layout.start + (i - 1) * layout.length + 1);

    decodeContext_.version = version_;
    decodeContext_.dateTimeHandling = dateTimeHandling_;
    // A pointer into fieldDefs_, so it is taken only once the last field has been added.
    decodeContext_.nullFlagsField = nullFlagsField();
}

// Offsets stored in the block and its entries count from start, not from the beginning of the
// file. An entry with a bad field number, unknown kind or data outside the header is passed over,
// and the table still opens.
void DbfTableFile::readLevel7Properties(std::int64_t start) {
    const std::int64_t headerLength = this->headerLength();
    if (start + kPropertyBlockBytes >= headerLength) return;
    const std::uint8_t* block = header() + start;
    const int entryCount = bytes::le16(block);
    const std::int64_t entriesStart = start + bytes::le16(block + 2);
    for (int k = 0; k < entryCount; ++k) {
        const std::int64_t entryStart = entriesStart + kPropertyEntryBytes * k;
        // Later entries lie further on still, so none of them could fit either.
        if (entryStart + kPropertyEntryBytes > headerLength) break;
        const std::uint8_t* entry = header() + entryStart;
        const int fieldNumber = bytes::le16(entry + 2);
        if (fieldNumber < 1 || fieldNumber > fieldDefs_.count()) continue;
        DbfFieldDef& def = fieldDefs_[fieldNumber - 1];
        const auto kind = static_cast<PropertyKind>(entry[4]);
        if (kind == PropertyKind::Required) {
            def.required = true;
            continue;
        }
        if (kind != PropertyKind::Minimum && kind != PropertyKind::Maximum && kind != PropertyKind::Default) continue;
        const std::int64_t dataStart = start + bytes::le16(entry + 11);
        // Cut to the field's size so that the copy cannot run into the neighbouring slot of
        // def.values.
        const std::int64_t dataLength = std::min<std::int64_t>(bytes::le16(entry + 13), def.size);
        if (dataLength <= 0 || dataStart + dataLength > headerLength) continue;
        // Holds three slots of the field's size: default, minimum, maximum. For a size of 8 they
        // start at 0, 8 and 16. Resizing keeps values copied by earlier entries, and bytes that
        // shorter data does not reach stay 0 on the first fill.
        def.values.resize(static_cast<std::size_t>(def.size) * 3, 0);
        const std::size_t slot = kind == PropertyKind::Default ? 0 : (kind == PropertyKind::Minimum ? 1 : 2);
        std::memcpy(def.values.data() + slot * static_cast<std::size_t>(def.size), header() + dataStart,
                    static_cast<std::size_t>(dataLength));
        (kind == PropertyKind::Default ? def.hasDefault : (kind == PropertyKind::Minimum ? def.hasMin : def.hasMax)) = true;
    }
}

void DbfTableFile::openMemoFile() {
    memoFile_.reset();
    const bool needed = std::any_of(fieldDefs_.begin(), fieldDefs_.end(), [](const DbfFieldDef& def) {
        return def.nativeFieldType == 'B' || def.nativeFieldType == 'G' || def.nativeFieldType == 'M' ||
               (def.nativeFieldType == 'W' && def.isBlobField());
    });
    if (!needed) return;
    const std::string formed = changeFileExt(fileName(), version_ == TableVersion::FoxPro ? ".fpt" : ".dbt");
    const std::optional<std::string> found = findCompanionFile(formed);
    // When no file is found the formed name is kept, so the failure can still say which file was
    // expected.
    const std::string name = found.value_or(formed);
    memoFileFailure_.reset();
    if (!found) {
        useNullMemoFile(name, std::strerror(ENOENT));
        return;
    }
    if (version_ == TableVersion::FoxPro) {
        memoFile_ = std::make_unique<FoxProMemoFile>(version_);
    } else {
        memoFile_ = std::make_unique<DbaseMemoFile>(version_);
    }
    memoFile_->setFileName(name);
    // Only a FileOpenError is absorbed; any other exception from the memo file leaves open().
    try {
        memoFile_->open();
    } catch (const FileOpenError& e) {
        // The records are still there to be read: only the memo values are lost.
        useNullMemoFile(name, e.reason());
    }
}

void DbfTableFile::useNullMemoFile(const std::string& name, const std::string& reason) {
    memoFile_ = std::make_unique<NullMemoFile>(version_);
    memoFile_->setFileName(name);
    memoFileFailure_ = UnreadableFile{name, reason, format(dbf_messages::kCannotOpenFile, name.c_str(), reason.c_str())};
}

// A missing index or one that openForTable turns down is no error: the table opens with mdxFile_
// null and no index names. The index stays in a local pointer until its tags are listed, so
// mdxFile_ is set only for an index that opened.
void DbfTableFile::openProductionIndex() {
    mdxFile_.reset();
    indexNames_.clear();
    if (version_ == TableVersion::FoxPro || !productionIndexFlag_) return;
    const std::optional<std::string> found = findCompanionFile(changeFileExt(fileName(), ".mdx"));
    if (!found) {
        productionIndexFlag_ = false;
        return;
    }
    auto index = std::make_unique<DbfIndexFile>();
    index->setFileName(*found);
    if (!index->openForTable(languageId_)) return;
    for (int t = 0; t < index->tagCount(); ++t) indexNames_.push_back(index->tagName(t));
    mdxFile_ = std::move(index);
}

const DbfFieldDef* DbfTableFile::nullFlagsField() const {
    return nullFlagsIndex_ >= 0 ? &fieldDefs_[nullFlagsIndex_] : nullptr;
}

const DbfFieldDef* DbfTableFile::lockField() const { return lockIndex_ >= 0 ? &fieldDefs_[lockIndex_] : nullptr; }

std::string DbfTableFile::memoFileName() const { return memoFile_ ? memoFile_->fileName() : std::string(); }

// Suppose 100 records are stored, the file has room for 103 and slot 102 starts with the marker:
// markerSlot_ becomes 102 and the count is 101. Later calls answer from markerSlot_ without
// reading, and while no marker is found they read only slots added since the last scan.
std::int64_t DbfTableFile::tableRecordCount() {
    const std::int64_t whole = countRecords();
    // The file may have become shorter than the marker's slot since it was found.
    if (markerSlot_ > 0) return std::min(whole, markerSlot_ - 1);
    const std::int64_t recordLength = this->recordLength();
    if (whole <= markerScannedTo_ || recordLength <= 0) return whole;
    // Only the slots past the stored count are looked at, a piece of them at a time.
    const std::int64_t perPiece = std::max<std::int64_t>(kRecordCacheBytes / recordLength, 1);
    // A buffer of its own, so counting leaves the cache, and a pointer readRecord gave out,
    // untouched.
    std::vector<std::uint8_t> piece;
    while (markerScannedTo_ < whole) {
        const std::int64_t first = markerScannedTo_ + 1;
        const std::int64_t count = std::min(perPiece, whole - markerScannedTo_);
        piece.resize(static_cast<std::size_t>(count * recordLength));
        const std::int64_t got = readRange(piece.data(), count * recordLength, pageStart(first)) / recordLength;
        for (std::int64_t k = 0; k < got; ++k) {
            if (piece[static_cast<std::size_t>(k * recordLength)] == kEndOfFileMarker) {
                markerSlot_ = first + k;
                return markerSlot_ - 1;
            }
        }
        markerScannedTo_ += got;
        if (got < count) return markerScannedTo_;  // the file shrank meanwhile
    }
    return whole;
}

// Applies the rule of tableRecordCount to one record already read. A marker byte at or below the
// stored count does not end the table.
bool DbfTableFile::endsTable(std::int64_t n, const std::uint8_t* record) const {
    return n > storedRecordCount_ && record != nullptr && record[0] == kEndOfFileMarker;
}

const std::uint8_t* DbfTableFile::readRecord(std::int64_t n) {
    const std::int64_t recordLength = this->recordLength();
    if (n < 1 || recordLength <= 0 || !active()) return nullptr;
    // With 262 records cached from 263 on, 263 to 524 are served from memory, and record 264 lies
    // one record length into the buffer.
    if (n >= cacheFirst_ && n < cacheFirst_ + cacheCount_) {
        return cache_.data() + (n - cacheFirst_) * recordLength;
    }
    // Never read ahead more records than the file holds from n on.
    const std::int64_t available = countRecords() - n + 1;
    if (available <= 0) return nullptr;
    const std::int64_t wanted = std::min(std::max<std::int64_t>(kRecordCacheBytes / recordLength, 1), available);
    // Resizing and refilling overwrite the earlier records, which is why a returned pointer lasts
    // only until the next call.
    cache_.resize(static_cast<std::size_t>(wanted * recordLength));
    const std::int64_t got = readRange(cache_.data(), wanted * recordLength, pageStart(n));
    cacheFirst_ = n;
    // The division drops a record that was read only in part; if none is whole, the count is 0 and
    // the result is null.
    cacheCount_ = got / recordLength;
    return cacheCount_ > 0 ? cache_.data() : nullptr;
}

bool DbfTableFile::getFieldData(const DbfFieldDef& def, FieldType requested, const std::uint8_t* record,
                                DbfFieldValue* dest) const {
    // decodeContext_ is filled at the end of readFieldDescriptors, so this needs a completed
    // open() and a def from this table's own list.
    return decodeFieldValue(decodeContext_, def, requested, record, dest);
}

}  // namespace korvane
