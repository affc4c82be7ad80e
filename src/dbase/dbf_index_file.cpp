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

std::string textUpToNul(const std::uint8_t* p, std::size_t maxLength) {
    const void* nul = std::memchr(p, 0, maxLength);
    const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - p) : maxLength;
    return std::string(reinterpret_cast<const char*>(p), length);
}

}  // namespace

std::uint32_t TMdxTag::HeaderPage(const std::uint8_t* entry) const { return bytes::le32(entry); }

std::string TMdxTag::Name(const std::uint8_t* entry) const {
    return textUpToNul(entry + kNameOffset, static_cast<std::size_t>(NameLength()));
}

bool TIndexFile::OpenForTable(int tableLanguageId) {
    SetPagesAfterHeader(false);
    Open();
    SetHeaderLength(kHeaderBytes);
    SetRecordLength(kPageReadLength);
    SetPageLength(kPageLength);
    const int indexLanguageId = Header()[kLanguageIdOffset];
    if (tableLanguageId != 0 && indexLanguageId != 0 && tableLanguageId != indexLanguageId) {
        Close();
        return false;
    }
    readTags();
    return true;
}

void TIndexFile::readTags() {
    tags_.clear();
    std::unique_ptr<TMdxTag> layout;
    if (Header()[kVersionOffset] == kLevel7Version) {
        layout = std::make_unique<TMdx7Tag>();
    } else {
        layout = std::make_unique<TMdx4Tag>();
    }
    const std::int64_t entryLength = Header()[kEntryLengthOffset];
    // Entries too short for a name cannot be listed; tags beyond the 47 slots or beyond the
    // header are left out.
    if (entryLength < layout->EntryBytesNeeded()) return;
    const int count = std::min<int>(bytes::le16(Header() + kTagCountOffset), kMaxTags);
    std::vector<std::uint8_t> page(static_cast<std::size_t>(kPageReadLength));
    for (int i = 0; i < count; ++i) {
        const std::int64_t entryStart = kTagEntriesStart + entryLength * (i + 1);
        if (entryStart + layout->EntryBytesNeeded() > kHeaderBytes) break;
        const std::uint8_t* entry = Header() + entryStart;
        Tag tag;
        tag.name = layout->Name(entry);
        std::fill(page.begin(), page.end(), 0);
        ReadPage(layout->HeaderPage(entry), page.data());
        tag.flags = page[kFlagsOffset];
        tag.keyType = page[kKeyTypeOffset];
        tag.expression = textUpToNul(page.data() + kExpressionOffset, kExpressionLength);
        tags_.push_back(std::move(tag));
    }
}

int TIndexFile::SelectTag(std::string_view name) const {
    for (std::size_t i = 0; i < tags_.size(); ++i) {
        if (equalsIgnoringAsciiCase(tags_[i].name, name)) return static_cast<int>(i);
    }
    return -1;
}

bool TIndexFile::Descending(int i) const { return tags_[static_cast<std::size_t>(i)].flags & kFlagDescending; }
bool TIndexFile::Unique(int i) const { return tags_[static_cast<std::size_t>(i)].flags & kFlagUnique; }
bool TIndexFile::Distinct(int i) const { return tags_[static_cast<std::size_t>(i)].flags & kFlagDistinct; }

void TIndexFile::FillIndexDef(int i, TDbfIndexDef& def) const {
    def.IndexFile = TagName(i);
    def.SortField = KeyExpression(i);
    TIndexOptions options;
    options.include(ixExpression);
    if (Descending(i)) options.include(ixDescending);
    if (Distinct(i)) {
        options.include(ixPrimary);
    } else if (Unique(i)) {
        options.include(ixUnique);
    }
    def.Options = options;
    def.FromProductionIndex = true;
}

}  // namespace korvane
