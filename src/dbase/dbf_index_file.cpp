/*
 * Opens a table's index file and lists its tags with their key expressions and flags. openForTable
 * sets the page layout, compares language ids and then has readTags walk the tag entries in the
 * header, following each to the tag's own header page. The MdxTag subclass chosen by the version
 * byte supplies the entry layout. The other methods answer from the list built there, so they need
 * a successful openForTable first.
 */
#include "dbase/dbf_index_file.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "common/ascii.h"
#include "common/byte_order.h"
#include "dbase/dbf_table.h"

namespace korvane {

namespace {

constexpr std::int64_t kHeaderBytes = 2048;
constexpr std::int64_t kPageLength = 512;
constexpr std::int64_t kPageReadLength = 1024;
// Offsets in the index file's header.
constexpr std::size_t kVersionOffset = 0;
constexpr std::size_t kEntryLengthOffset = 26;
constexpr std::size_t kTagCountOffset = 28;
constexpr std::size_t kLanguageIdOffset = 31;
constexpr std::int64_t kTagEntriesStart = 512;
constexpr std::uint8_t kLevel7Version = 3;
// Offsets in a tag's header page.
constexpr std::size_t kFlagsOffset = 8;
constexpr std::size_t kKeyTypeOffset = 9;
constexpr std::size_t kExpressionOffset = 24;
constexpr std::size_t kExpressionLength = 220;
constexpr std::uint8_t kFlagDescending = 0x08;
constexpr std::uint8_t kFlagDistinct = 0x20;
constexpr std::uint8_t kFlagUnique = 0x40;

// A text that fills its field has no NUL and is taken whole, so maxLength bytes must be readable
// at p.
std::string textUpToNul(const std::uint8_t* p, std::size_t maxLength) {
    const void* nul = std::memchr(p, 0, maxLength);
    const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - p) : maxLength;
    return std::string(reinterpret_cast<const char*>(p), length);
}

}  // namespace

std::uint32_t MdxTag::headerPage(const std::uint8_t* entry) const { return bytes::le32(entry); }

std::string MdxTag::name(const std::uint8_t* entry) const {
    return textUpToNul(entry + kNameOffset, static_cast<std::size_t>(nameLength()));
}

bool DbfIndexFile::openForTable(int tableLanguageId) {
    setPagesAfterHeader(false);
    open();
    setHeaderLength(kHeaderBytes);
    setRecordLength(kPageReadLength);
    setPageLength(kPageLength);
    const int indexLanguageId = header()[kLanguageIdOffset];
    // A zero id on either side skips the comparison; only two different nonzero ids refuse the
    // index, and the file is closed again before returning.
    if (tableLanguageId != 0 && indexLanguageId != 0 && tableLanguageId != indexLanguageId) {
        close();
        return false;
    }
    // The result is true even when readTags finds nothing to list; the tag list is then empty.
    readTags();
    return true;
}

void DbfIndexFile::readTags() {
    tags_.clear();
    std::unique_ptr<MdxTag> layout;
    if (header()[kVersionOffset] == kLevel7Version) {
        layout = std::make_unique<Mdx7Tag>();
    } else {
        layout = std::make_unique<Mdx4Tag>();
    }
    const std::int64_t entryLength = header()[kEntryLengthOffset];
    // Entries too short for a name cannot be listed; tags beyond the 47 slots or beyond the
    // header are left out.
    if (entryLength < layout->entryBytesNeeded()) return;
    const int count = std::min<int>(bytes::le16(header() + kTagCountOffset), kMaxTags);
    std::vector<std::uint8_t> page(static_cast<std::size_t>(kPageReadLength));
    for (int i = 0; i < count; ++i) {
        // The first slot is passed over, hence i + 1. With 32-byte entries the first tag starts at
        // 544 and the 47th at 2016, which still ends within the 2048 header bytes.
        const std::int64_t entryStart = kTagEntriesStart + entryLength * (i + 1);
        if (entryStart + layout->entryBytesNeeded() > kHeaderBytes) break;
        const std::uint8_t* entry = header() + entryStart;
        Tag tag;
        tag.name = layout->name(entry);
        // The buffer is shared by all tags; clearing it makes bytes that readPage leaves unwritten
        // read as zero instead of as the previous tag's flags or expression.
        std::fill(page.begin(), page.end(), 0);
        readPage(layout->headerPage(entry), page.data());
        tag.flags = page[kFlagsOffset];
        tag.keyType = page[kKeyTypeOffset];
        tag.expression = textUpToNul(page.data() + kExpressionOffset, kExpressionLength);
        tags_.push_back(std::move(tag));
    }
}

// When names differ only in case the first tag listed wins. Check for -1 before passing the result
// on: the flag methods index the list without a range check.
int DbfIndexFile::selectTag(std::string_view name) const {
    for (std::size_t i = 0; i < tags_.size(); ++i) {
        if (equalsIgnoringAsciiCase(tags_[i].name, name)) return static_cast<int>(i);
    }
    return -1;
}

bool DbfIndexFile::descending(int i) const { return tags_[static_cast<std::size_t>(i)].flags & kFlagDescending; }
bool DbfIndexFile::unique(int i) const { return tags_[static_cast<std::size_t>(i)].flags & kFlagUnique; }
bool DbfIndexFile::distinct(int i) const { return tags_[static_cast<std::size_t>(i)].flags & kFlagDistinct; }

void DbfIndexFile::fillIndexDef(int i, DbfIndexDef& def) const {
    def.indexFile = tagName(i);
    def.sortField = keyExpression(i);
    IndexOptions options;
    options.include(IndexOption::Expression);
    if (descending(i)) options.include(IndexOption::Descending);
    // Distinct outranks unique, so a tag with both bits is only Primary. Flags 0x48 give
    // Expression, Descending and Unique.
    if (distinct(i)) {
        options.include(IndexOption::Primary);
    } else if (unique(i)) {
        options.include(IndexOption::Unique);
    }
    // Replaces whatever options def held before, so a reused definition carries nothing over.
    def.options = options;
    def.fromProductionIndex = true;
}

}  // namespace korvane
