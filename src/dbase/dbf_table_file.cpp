#include "dbase/dbf_table_file.h"

#include <algorithm>
#include <cstring>

#include "common/byte_order.h"
#include "common/exception.h"
#include "common/host_codepage.h"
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
constexpr std::size_t kLanguageNameOffset = 32;
constexpr std::size_t kLanguageNameLength = 32;

// Field descriptors below level 7 and at level 7.
struct DescriptorLayout {
    std::int64_t start;
    std::int64_t length;
    std::size_t nameLength;
    std::size_t typeOffset;
    std::size_t lengthOffset;
    std::size_t decimalsOffset;
    std::size_t flagsOffset;    // FoxPro null flag; unused at level 7
    std::size_t autoIncOffset;  // level 7 only
};
constexpr DescriptorLayout kDescriptors{32, 32, 11, 11, 16, 17, 18, 0};
constexpr DescriptorLayout kLevel7Descriptors{68, 48, 32, 32, 33, 34, 0, 42};

constexpr std::uint8_t kDescriptorTerminator = 0x0D;
constexpr std::uint8_t kFoxProNullableFlag = 0x02;
constexpr int kMaxFieldCount = 4095;
constexpr const char* kNullFlagsName = "_NULLFLAGS";
constexpr const char* kLockName = "_DBASELOCK";
constexpr int kLockFieldFixedBytes = 8;

// Level-7 field properties: a 16-byte block after the descriptors, then 15-byte entries.
constexpr std::int64_t kPropertyBlockBytes = 16;
constexpr std::int64_t kPropertyEntryBytes = 15;
enum PropertyKind : std::uint8_t { propRequired = 1, propMinimum = 2, propMaximum = 3, propDefault = 4 };

// Records are read ahead in pieces of about this size.
constexpr std::int64_t kRecordCacheBytes = 256 * 1024;

[[noreturn]] void rejectTable() { throw EDbfError(dbf_messages::InvalidDbfFile); }

std::string textUpToNul(const std::uint8_t* p, std::size_t maxLength) {
    const void* nul = std::memchr(p, 0, maxLength);
    const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - p) : maxLength;
    return std::string(reinterpret_cast<const char*>(p), length);
}

}  // namespace

TDbfFile::TDbfFile(TDateTimeHandling dateTimeHandling) : dateTimeHandling_(dateTimeHandling) {}

TDbfFile::~TDbfFile() { Close(); }

void TDbfFile::Open() {
    if (Active()) return;
    openCancelled_ = false;
    SetPagesAfterHeader(true);
    TPagedFile::Open();
    SetHeaderLength(kFixedHeaderBytes);
    decideVersion();
    fieldDefs_.SetVersion(version_);

    const std::int64_t recordLength = bytes::le16(Header() + kRecordLengthOffset);
    const std::int64_t headerLength = bytes::le16(Header() + kHeaderLengthOffset);
    if (recordLength == 0 || headerLength == 0) {
        SetRecordLength(0);
        SetHeaderLength(0);
        openCancelled_ = true;
        return;
    }
    storedRecordCount_ = bytes::le32(Header() + kRecordCountOffset);
    productionIndexFlag_ = Header()[kProductionIndexOffset] != 0;
    languageId_ = version_ == verDBase7 ? 0 : Header()[kLanguageIdOffset];
    SetRecordLength(recordLength);
    SetHeaderLength(headerLength);
    decideCodePage();
    readFieldDescriptors();
    openMemoFile();
    openProductionIndex();
}

void TDbfFile::Close() {
    mdxFile_.reset();
    if (memoFile_) memoFile_->Close();
    TPagedFile::Close();
    cache_.clear();
    cache_.shrink_to_fit();
    cacheCount_ = 0;
    languageId_ = 0;
    languageName_.clear();
    fileCodePage_ = 0;
    useCodePage_ = 0;
}

void TDbfFile::decideVersion() {
    const std::uint8_t v = Header()[kVersionOffset];
    switch (v & 7) {
        case 2:
        case 5: version_ = verFoxPro; break;
        case 3: version_ = Header()[kLanguageIdOffset] != 0 ? verDBase4 : verDBase3; break;
        case 4: version_ = verDBase7; break;
        case 0:
        case 1:
            if (v != 0x30 && v != 0x31) rejectTable();
            version_ = verFoxPro;
            break;
        default: rejectTable();
    }
}

void TDbfFile::decideCodePage() {
    if (version_ == verDBase7) {
        const std::int64_t available = std::min<std::int64_t>(kLanguageNameLength, HeaderLength() - kLanguageNameOffset);
        if (available > 0) languageName_ = textUpToNul(Header() + kLanguageNameOffset, static_cast<std::size_t>(available));
        fileCodePage_ = codePageOfLanguageName(languageName_);
    } else {
        fileCodePage_ = codePageOfLanguageId(Header()[kLanguageIdOffset]);
    }
    useCodePage_ = fileCodePage_ != 0 ? fileCodePage_ : TDbfGlobals::Instance().DefaultOpenCodePage();
}

void TDbfFile::readFieldDescriptors() {
    fieldDefs_.Clear();
    nullFlagsIndex_ = -1;
    lockIndex_ = -1;
    hasAutoInc_ = false;
    const bool level7 = version_ == verDBase7;
    const bool foxPro = version_ == verFoxPro;
    const DescriptorLayout& layout = level7 ? kLevel7Descriptors : kDescriptors;
    const std::int64_t headerLength = HeaderLength();
    const std::int64_t expected = (headerLength - layout.start) / layout.length;
    // Descriptors are taken only from inside the stored header; a header without room for
    // one, or whose first descriptor slot is the terminator, holds no fields.
    if (expected < 1 || Header()[layout.start] == kDescriptorTerminator) {
        throw EDbfError(format(dbf_messages::InvalidFieldCount, 0));
    }

    const TAnsiUpperCase upperCase(hostAnsiCodePage());
    std::int64_t runningOffset = 1;
    int nullCounter = 0;
    std::int64_t i = 1;
    for (;;) {
        if (i > kMaxFieldCount) throw EDbfError(format(dbf_messages::InvalidFieldCount, static_cast<int>(i)));
        const std::uint8_t* d = Header() + layout.start + (i - 1) * layout.length;
        const std::string name = upperCase(textUpToNul(d, layout.nameLength));
        const std::uint8_t letter = d[layout.typeOffset];
        int length = d[layout.lengthOffset];
        int decimals = d[layout.decimalsOffset];
        const bool nullable = foxPro && (d[layout.flagsOffset] & kFoxProNullableFlag) && name != kNullFlagsName;
        if (foxPro && (letter == 'C' || letter == 'c')) {
            length += 256 * decimals;
            decimals = 0;
        }

        TDbfFieldDef& def = fieldDefs_.Add();
        def.FieldName = name;
        def.RecordOffset = static_cast<std::int32_t>(runningOffset);
        def.StoredLength = length;
        def.Size = length;
        def.Precision = decimals;
        if (level7) def.AutoIncNext = static_cast<std::int32_t>(bytes::le32(d + layout.autoIncOffset));
        if (level7 && letter == '+') hasAutoInc_ = true;
        applyFieldTypeLetter(def, letter, length, decimals, version_);
        def.NullPosition = nullable ? nullCounter++ : -1;
        if (name.empty() || def.FieldType == ftUnknown) rejectTable();

        const int index = fieldDefs_.Count() - 1;
        if (name == kLockName) {
            lockIndex_ = index;
            const int hostNameLength = static_cast<int>(TDbfGlobals::Instance().ComputerName.size());
            lockUserNameLength_ = std::max(0, std::min(length - kLockFieldFixedBytes, hostNameLength));
        }
        if (name == kNullFlagsName) nullFlagsIndex_ = index;
        runningOffset += length;

        ++i;
        if (i > expected) break;
        if (Header()[layout.start + (i - 1) * layout.length] == kDescriptorTerminator) break;
    }

    // Fields whose bytes run past the record read as having no value.
    for (int f = 0; f < fieldDefs_.Count(); ++f) {
        TDbfFieldDef& def = fieldDefs_[f];
        def.FitsRecord = def.RecordOffset + static_cast<std::int64_t>(def.DecodedLength(version_)) <= RecordLength();
    }
    if (level7) readLevel7Properties(layout.start + (i - 1) * layout.length + 1);

    decodeContext_.version = version_;
    decodeContext_.dateTimeHandling = dateTimeHandling_;
    decodeContext_.nullFlagsField = NullFlagsField();
}

void TDbfFile::readLevel7Properties(std::int64_t start) {
    const std::int64_t headerLength = HeaderLength();
    if (start + kPropertyBlockBytes >= headerLength) return;
    const std::uint8_t* block = Header() + start;
    const int entryCount = bytes::le16(block);
    const std::int64_t entriesStart = start + bytes::le16(block + 2);
    for (int k = 0; k < entryCount; ++k) {
        const std::int64_t entryStart = entriesStart + kPropertyEntryBytes * k;
        if (entryStart + kPropertyEntryBytes > headerLength) break;
        const std::uint8_t* entry = Header() + entryStart;
        const int fieldNumber = bytes::le16(entry + 2);
        if (fieldNumber < 1 || fieldNumber > fieldDefs_.Count()) continue;
        TDbfFieldDef& def = fieldDefs_[fieldNumber - 1];
        const std::uint8_t kind = entry[4];
        if (kind == propRequired) {
            def.Required = true;
            continue;
        }
        if (kind != propMinimum && kind != propMaximum && kind != propDefault) continue;
        const std::int64_t dataStart = start + bytes::le16(entry + 11);
        const std::int64_t dataLength = std::min<std::int64_t>(bytes::le16(entry + 13), def.Size);
        if (dataLength <= 0 || dataStart + dataLength > headerLength) continue;
        def.Values.resize(static_cast<std::size_t>(def.Size) * 3, 0);
        const std::size_t slot = kind == propDefault ? 0 : (kind == propMinimum ? 1 : 2);
        std::memcpy(def.Values.data() + slot * static_cast<std::size_t>(def.Size), Header() + dataStart,
                    static_cast<std::size_t>(dataLength));
        (kind == propDefault ? def.HasDefault : (kind == propMinimum ? def.HasMin : def.HasMax)) = true;
    }
}

void TDbfFile::openMemoFile() {
    memoFile_.reset();
    const bool needed = std::any_of(fieldDefs_.begin(), fieldDefs_.end(), [](const TDbfFieldDef& def) {
        return def.NativeFieldType == 'B' || def.NativeFieldType == 'G' || def.NativeFieldType == 'M';
    });
    if (!needed) return;
    const std::string formed = changeFileExt(FileName(), version_ == verFoxPro ? ".fpt" : ".dbt");
    const std::optional<std::string> found = findCompanionFile(formed);
    const std::string name = found.value_or(formed);
    if (!found) {
        memoFile_ = std::make_unique<TNullMemoFile>(version_);
    } else if (version_ == verFoxPro) {
        memoFile_ = std::make_unique<TFoxProMemoFile>(version_);
    } else {
        memoFile_ = std::make_unique<TDbaseMemoFile>(version_);
    }
    memoFile_->SetFileName(name);
    memoFile_->Open();
}

void TDbfFile::openProductionIndex() {
    mdxFile_.reset();
    indexNames_.clear();
    if (version_ == verFoxPro || !productionIndexFlag_) return;
    const std::optional<std::string> found = findCompanionFile(changeFileExt(FileName(), ".mdx"));
    if (!found) {
        productionIndexFlag_ = false;
        return;
    }
    auto index = std::make_unique<TIndexFile>();
    index->SetFileName(*found);
    if (!index->OpenForTable(languageId_)) return;
    for (int t = 0; t < index->TagCount(); ++t) indexNames_.push_back(index->TagName(t));
    mdxFile_ = std::move(index);
}

const TDbfFieldDef* TDbfFile::NullFlagsField() const {
    return nullFlagsIndex_ >= 0 ? &fieldDefs_[nullFlagsIndex_] : nullptr;
}

const TDbfFieldDef* TDbfFile::LockField() const { return lockIndex_ >= 0 ? &fieldDefs_[lockIndex_] : nullptr; }

std::string TDbfFile::MemoFileName() const { return memoFile_ ? memoFile_->FileName() : std::string(); }

const std::uint8_t* TDbfFile::ReadRecord(std::int64_t n) {
    const std::int64_t recordLength = RecordLength();
    if (n < 1 || recordLength <= 0 || !Active()) return nullptr;
    if (n >= cacheFirst_ && n < cacheFirst_ + cacheCount_) {
        return cache_.data() + (n - cacheFirst_) * recordLength;
    }
    // Never read ahead more records than the file holds from n on.
    const std::int64_t available = CountRecords() - n + 1;
    if (available <= 0) return nullptr;
    const std::int64_t wanted = std::min(std::max<std::int64_t>(kRecordCacheBytes / recordLength, 1), available);
    cache_.resize(static_cast<std::size_t>(wanted * recordLength));
    const std::int64_t got = ReadRange(cache_.data(), wanted * recordLength, PageStart(n));
    cacheFirst_ = n;
    cacheCount_ = got / recordLength;
    return cacheCount_ > 0 ? cache_.data() : nullptr;
}

bool TDbfFile::GetFieldData(const TDbfFieldDef& def, TFieldType requested, const std::uint8_t* record,
                            TDbfFieldValue* dest) const {
    return decodeFieldValue(decodeContext_, def, requested, record, dest);
}

}  // namespace korvane
