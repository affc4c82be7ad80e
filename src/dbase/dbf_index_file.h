#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbase/dbf_paged_file.h"
#include "dbase/dbf_types.h"

namespace korvane {

struct TDbfIndexDef;

// Layout of one tag entry of a multiple-index file's header.
class TMdxTag {
public:
    virtual ~TMdxTag() = default;
    // Bytes of the tag name field (name ended by NUL).
    virtual std::int64_t NameLength() const = 0;
    // Bytes an entry needs to hold its header page number and its name.
    std::int64_t EntryBytesNeeded() const { return kNameOffset + NameLength(); }
    std::uint32_t HeaderPage(const std::uint8_t* entry) const;
    std::string Name(const std::uint8_t* entry) const;

protected:
    static constexpr std::int64_t kNameOffset = 4;
};
class TMdx4Tag : public TMdxTag {
public:
    std::int64_t NameLength() const override { return 11; }
};
class TMdx7Tag : public TMdxTag {
public:
    std::int64_t NameLength() const override { return 33; }
};

// The production index (.mdx), read only far enough to list its tags: name, key expression
// as stored, and options. Key trees are never walked.
class TIndexFile : public TPagedFile {
public:
    static constexpr int kMaxTags = 47;

    // tableLanguageId: the table's language driver byte (0 = none). Returns false, leaving
    // the file closed, when the index's own driver byte names another collation.
    bool OpenForTable(int tableLanguageId);

    int TagCount() const { return static_cast<int>(tags_.size()); }
    const std::string& TagName(int i) const { return tags_[static_cast<std::size_t>(i)].name; }
    // Index of the first tag whose name equals name ignoring case, -1 when none.
    int SelectTag(std::string_view name) const;
    const std::string& KeyExpression(int i) const { return tags_[static_cast<std::size_t>(i)].expression; }
    bool Descending(int i) const;
    bool Unique(int i) const;
    bool Distinct(int i) const;
    // IndexFile, SortField and Options of a definition from tag i.
    void FillIndexDef(int i, TDbfIndexDef& def) const;

private:
    struct Tag {
        std::string name;
        std::string expression;
        std::uint8_t flags = 0;
        std::uint8_t keyType = 0;
    };
    void readTags();

    std::vector<Tag> tags_;
};

}  // namespace korvane
