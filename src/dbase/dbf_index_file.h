#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbase/dbf_paged_file.h"
#include "dbase/dbf_types.h"

namespace korvane {

struct DbfIndexDef;

// Layout of one tag entry of a multiple-index file's header.
class MdxTag {
public:
    virtual ~MdxTag() = default;
    // Bytes of the tag name field (name ended by NUL).
    virtual std::int64_t nameLength() const = 0;
    // Bytes an entry needs to hold its header page number and its name.
    std::int64_t entryBytesNeeded() const { return kNameOffset + nameLength(); }
    std::uint32_t headerPage(const std::uint8_t* entry) const;
    std::string name(const std::uint8_t* entry) const;

protected:
    static constexpr std::int64_t kNameOffset = 4;
};
class Mdx4Tag : public MdxTag {
public:
    std::int64_t nameLength() const override { return 11; }
};
class Mdx7Tag : public MdxTag {
public:
    std::int64_t nameLength() const override { return 33; }
};

// The production index (.mdx), read only far enough to list its tags: name, key expression
// as stored, and options. Key trees are never walked.
class DbfIndexFile : public PagedFile {
public:
    static constexpr int kMaxTags = 47;

    // tableLanguageId: the table's language driver byte (0 = none). Returns false, leaving
    // the file closed, when the index's own driver byte names another collation.
    bool openForTable(int tableLanguageId);

    int tagCount() const { return static_cast<int>(tags_.size()); }
    const std::string& tagName(int i) const { return tags_[static_cast<std::size_t>(i)].name; }
    // Index of the first tag whose name equals name ignoring case, -1 when none.
    int selectTag(std::string_view name) const;
    const std::string& keyExpression(int i) const { return tags_[static_cast<std::size_t>(i)].expression; }
    bool descending(int i) const;
    bool unique(int i) const;
    bool distinct(int i) const;
    // indexFile, sortField and options of a definition from tag i.
    void fillIndexDef(int i, DbfIndexDef& def) const;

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
