#pragma once

// Test-only writers of .dbf, .dbt/.fpt and .mdx files, byte by byte, so each edge case of the
// reader is a few lines. Nothing here is shared with the reader's code.

#include <cstdint>
#include <string>
#include <vector>

#include "support/files.h"

namespace korvane::test {

std::string le16(std::uint16_t v);
std::string le32(std::uint32_t v);
std::string be16(std::uint16_t v);
std::string be32(std::uint32_t v);
std::string be64(std::uint64_t v);
std::string le64(std::uint64_t v);

struct FieldSpec {
    std::string name;
    char type = 'C';
    int length = 10;
    int decimals = 0;
    std::uint8_t flags = 0;       // FoxPro flags byte (0x02 = nullable)
    std::uint32_t autoIncNext = 0;  // level 7 only
};

class DbfBuilder {
public:
    explicit DbfBuilder(std::uint8_t version = 0x03) : version_(version) {}

    DbfBuilder& languageId(std::uint8_t id) { languageId_ = id; return *this; }
    DbfBuilder& languageName(const std::string& name) { languageName_ = name; return *this; }
    DbfBuilder& productionIndex(bool flag = true) { mdxFlag_ = flag; return *this; }
    DbfBuilder& field(const FieldSpec& spec) { fields_.push_back(spec); return *this; }
    DbfBuilder& field(const std::string& name, char type, int length, int decimals = 0) {
        return field(FieldSpec{name, type, length, decimals});
    }
    // Overrides of computed header values.
    DbfBuilder& storedRecordCount(std::uint32_t count) { storedCount_ = count; hasStoredCount_ = true; return *this; }
    DbfBuilder& headerLength(std::uint16_t length) { headerLength_ = length; hasHeaderLength_ = true; return *this; }
    DbfBuilder& recordLength(std::uint16_t length) { recordLength_ = length; hasRecordLength_ = true; return *this; }
    // Bytes after the descriptor terminator and before the records (level-7 properties).
    DbfBuilder& afterTerminator(const std::string& bytes) { afterTerminator_ = bytes; return *this; }
    // One record: each value is the field's bytes, padded with spaces to its stored length.
    DbfBuilder& record(const std::vector<std::string>& values, bool deleted = false);
    DbfBuilder& trailing(const std::string& bytes) { trailing_ = bytes; return *this; }

    bool level7() const { return (version_ & 7) == 4; }
    // Stored length of a field: FoxPro C fields keep the high byte in the decimals byte.
    int storedLength(const FieldSpec& spec) const { return spec.length; }
    int computedRecordLength() const;
    std::string bytes() const;
    void write(const std::string& path) const { writeFile(path, bytes()); }

private:
    std::string descriptor(const FieldSpec& spec) const;

    std::uint8_t version_;
    std::uint8_t languageId_ = 0;
    std::string languageName_;
    bool mdxFlag_ = false;
    std::vector<FieldSpec> fields_;
    std::vector<std::string> records_;
    std::uint32_t storedCount_ = 0;
    bool hasStoredCount_ = false;
    std::uint16_t headerLength_ = 0;
    bool hasHeaderLength_ = false;
    std::uint16_t recordLength_ = 0;
    bool hasRecordLength_ = false;
    std::string afterTerminator_;
    std::string trailing_ = "\x1A";
};

// A memo file: a 512-byte header block area, then values placed at block numbers.
class MemoBuilder {
public:
    static MemoBuilder dbase(std::uint16_t blockLength);  // .dbt, block length at offset 20
    static MemoBuilder foxPro(std::uint16_t blockLength);  // .fpt, big-endian at offset 6

    // Raw bytes placed at the start of block n.
    MemoBuilder& block(std::int64_t n, const std::string& bytes);
    // dBase IV length form: FF FF 08 00, length counting the 8 header bytes.
    MemoBuilder& dbaseLengthValue(std::int64_t n, const std::string& text);
    // FoxPro value: big-endian type and length.
    MemoBuilder& foxProValue(std::int64_t n, const std::string& text, std::uint32_t type = 1);
    // Cut the file at this length (a last block shorter than the block length).
    MemoBuilder& truncateTo(std::size_t length) { truncate_ = length; return *this; }
    std::string bytes() const;
    void write(const std::string& path) const { writeFile(path, bytes()); }

private:
    std::int64_t blockLength_ = 512;
    std::string data_;
    std::size_t truncate_ = 0;
};

struct TagSpec {
    std::string name;
    std::string expression;
    std::uint8_t flags = 0;
    char keyType = 'C';
};

// A production index: 2048-byte header with tag entries, one 1024-byte header page per tag.
class MdxBuilder {
public:
    explicit MdxBuilder(std::uint8_t version = 2) : version_(version) {}
    MdxBuilder& languageId(std::uint8_t id) { languageId_ = id; return *this; }
    MdxBuilder& entryLength(std::uint8_t length) { entryLength_ = length; hasEntryLength_ = true; return *this; }
    MdxBuilder& tagCount(std::uint16_t count) { tagCount_ = count; hasTagCount_ = true; return *this; }
    MdxBuilder& tag(const TagSpec& spec) { tags_.push_back(spec); return *this; }
    std::string bytes() const;
    void write(const std::string& path) const { writeFile(path, bytes()); }

private:
    std::uint8_t version_;
    std::uint8_t languageId_ = 0;
    std::uint8_t entryLength_ = 32;
    bool hasEntryLength_ = false;
    std::uint16_t tagCount_ = 0;
    bool hasTagCount_ = false;
    std::vector<TagSpec> tags_;
};

}  // namespace korvane::test
