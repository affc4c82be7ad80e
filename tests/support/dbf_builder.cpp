/*
 * Assembles table, memo and index files in memory from the fields, records, blocks and tags given
 * to three builders. Header values are normally worked out from that content, but a stated length
 * or count replaces the computed one, so a test can make a header contradict its file. All
 * multi-byte numbers go through bytesOf, and place() puts them at fixed offsets. In DbfBuilder the
 * fields must be complete before the first record is added, because record() fixes the widths at
 * that moment.
 */
#include "support/dbf_builder.h"

#include <algorithm>

namespace korvane::test {

namespace {

// The value 0x1234 in two bytes comes out as 34 12, or as 12 34 when bigEndian is set. Bits above
// the count are dropped.
std::string bytesOf(std::uint64_t v, int count, bool bigEndian) {
    std::string out(static_cast<std::size_t>(count), '\0');
    for (int i = 0; i < count; ++i) {
        const int shift = 8 * (bigEndian ? count - 1 - i : i);
        out[static_cast<std::size_t>(i)] = static_cast<char>((v >> shift) & 0xFF);
    }
    return out;
}

// Overwrites in place and grows the data with zeros when the bytes reach past its end; it never
// shrinks it.
void place(std::string& data, std::size_t offset, const std::string& bytes) {
    if (data.size() < offset + bytes.size()) data.resize(offset + bytes.size(), '\0');
    std::copy(bytes.begin(), bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace

std::string le16(std::uint16_t v) { return bytesOf(v, 2, false); }
std::string le32(std::uint32_t v) { return bytesOf(v, 4, false); }
std::string le64(std::uint64_t v) { return bytesOf(v, 8, false); }
std::string be16(std::uint16_t v) { return bytesOf(v, 2, true); }
std::string be32(std::uint32_t v) { return bytesOf(v, 4, true); }
std::string be64(std::uint64_t v) { return bytesOf(v, 8, true); }

// --- table file ---------------------------------------------------------------------------

int DbfBuilder::computedRecordLength() const {
    // The 1 is the deletion flag that record() writes before the values.
    int length = 1;
    for (const FieldSpec& spec : fields_) length += storedLength(spec);
    return length;
}

// Values are matched to fields by position, cut or padded with spaces to the stored width. Missing
// values become blanks and surplus ones are ignored.
DbfBuilder& DbfBuilder::record(const std::vector<std::string>& values, bool deleted) {
    std::string rec(1, deleted ? '*' : ' ');
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        std::string value = i < values.size() ? values[i] : std::string();
        value.resize(static_cast<std::size_t>(storedLength(fields_[i])), ' ');
        rec += value;
    }
    records_.push_back(rec);
    return *this;
}

std::string DbfBuilder::descriptor(const FieldSpec& spec) const {
    const bool foxPro = (version_ & 7) == 2 || (version_ & 7) == 5 || version_ == 0x30 || version_ == 0x31;
    int lengthByte = spec.length & 0xFF;
    int decimals = spec.decimals;
    // A long character field borrows the decimals byte as the high byte of its length: 300 is
    // stored as 44 and 1, since 256 + 44 = 300.
    if (foxPro && spec.type == 'C' && spec.length > 255) decimals = spec.length >> 8;
    std::string d;
    if (level7()) {
        // Cutting the name one short of its slot leaves at least one zero after it, here and in
        // the 11-byte form below. The pieces must add up to 48 bytes here and 32 there, as bytes()
        // and readers step by those sizes.
        d = spec.name.substr(0, 31);
        d.resize(32, '\0');
        d += static_cast<char>(spec.type);
        d += static_cast<char>(lengthByte);
        d += static_cast<char>(decimals);
        d += std::string(7, '\0');
        d += le32(spec.autoIncNext);
        d += std::string(2, '\0');
    } else {
        d = spec.name.substr(0, 10);
        d.resize(11, '\0');
        d += static_cast<char>(spec.type);
        d += std::string(4, '\0');
        d += static_cast<char>(lengthByte);
        d += static_cast<char>(decimals);
        d += static_cast<char>(spec.flags);
        d += std::string(13, '\0');
    }
    return d;
}

std::string DbfBuilder::bytes() const {
    std::string descriptors;
    for (const FieldSpec& spec : fields_) descriptors += descriptor(spec);
    const std::size_t fixed = level7() ? 68 : 32;
    // Two 32-byte descriptors give 32 + 64 + 1 = 97, the 1 being the terminator.
    const std::size_t headerLength =
        hasHeaderLength_ ? headerLength_ : fixed + descriptors.size() + 1 + afterTerminator_.size();
    const int recordLength = hasRecordLength_ ? recordLength_ : computedRecordLength();

    std::string header(fixed, '\0');
    header[0] = static_cast<char>(version_);
    // Bytes 1 to 3 are the last update's year since 1900, month and day, kept constant so that the
    // same input gives the same file.
    header[1] = 124;
    header[2] = 1;
    header[3] = 2;
    place(header, 4, le32(hasStoredCount_ ? storedCount_ : static_cast<std::uint32_t>(records_.size())));
    place(header, 8, le16(static_cast<std::uint16_t>(headerLength)));
    place(header, 10, le16(static_cast<std::uint16_t>(recordLength)));
    header[28] = mdxFlag_ ? 1 : 0;
    header[29] = static_cast<char>(languageId_);
    if (level7()) place(header, 32, languageName_.substr(0, 32));

    std::string out = header + descriptors + "\x0D" + afterTerminator_;
    // A stated header length shorter than the descriptors keeps them (damaged headers).
    out.resize(std::max(out.size(), headerLength), '\0');
    // Records follow the padded header. Of 97 built bytes, a stated length of 200 pads to 200,
    // while a stated 50 changes only the header field and the records still start at 97.
    for (const std::string& rec : records_) out += rec;
    out += trailing_;
    return out;
}

// --- memo file ----------------------------------------------------------------------------

MemoBuilder MemoBuilder::dbase(std::uint16_t blockLength) {
    MemoBuilder m;
    // A length of 0 is stored as 0 in the header, while blocks are placed as if it were 512.
    m.blockLength_ = blockLength == 0 ? 512 : blockLength;
    m.data_.assign(512, '\0');
    place(m.data_, 0, le32(1));
    place(m.data_, 20, le16(blockLength));
    return m;
}

MemoBuilder MemoBuilder::foxPro(std::uint16_t blockLength) {
    MemoBuilder m;
    m.blockLength_ = blockLength == 0 ? 512 : blockLength;
    m.data_.assign(512, '\0');
    place(m.data_, 0, be32(1));
    place(m.data_, 6, be16(blockLength));
    return m;
}

MemoBuilder& MemoBuilder::block(std::int64_t n, const std::string& bytes) {
    // Block numbers count from the start of the file, header included. With 64-byte blocks,
    // numbers below 8 would overwrite the 512-byte header.
    const std::size_t start = static_cast<std::size_t>(n * blockLength_);
    place(data_, start, bytes);
    // Whole blocks, padded with zeros, as writers leave them.
    const std::size_t blocks = (data_.size() + static_cast<std::size_t>(blockLength_) - 1) / static_cast<std::size_t>(blockLength_);
    data_.resize(std::max(data_.size(), blocks * static_cast<std::size_t>(blockLength_)), '\0');
    return *this;
}

MemoBuilder& MemoBuilder::dbaseLengthValue(std::int64_t n, const std::string& text) {
    // The stored length includes the eight bytes before the text, so "hello" is written as 13;
    // foxProValue stores 5. The explicit 4 keeps the zero byte that would otherwise end the
    // literal.
    return block(n, std::string("\xFF\xFF\x08\x00", 4) + le32(static_cast<std::uint32_t>(text.size() + 8)) + text);
}

MemoBuilder& MemoBuilder::foxProValue(std::int64_t n, const std::string& text, std::uint32_t type) {
    return block(n, be32(type) + be32(static_cast<std::uint32_t>(text.size())) + text);
}

std::string MemoBuilder::bytes() const {
    std::string out = data_;
    // Zero means no cut. A value above the current size lengthens the file with zeros instead.
    if (truncate_ != 0) out.resize(truncate_);
    return out;
}

// --- index file ---------------------------------------------------------------------------

std::string MdxBuilder::bytes() const {
    const bool level7 = version_ == 3;
    const std::size_t entryLength = hasEntryLength_ ? entryLength_ : (level7 ? 48 : 32);
    const std::size_t nameLength = level7 ? 33 : 11;
    std::string out(2048, '\0');
    out[0] = static_cast<char>(version_);
    out[26] = static_cast<char>(entryLength);
    place(out, 28, le16(hasTagCount_ ? tagCount_ : static_cast<std::uint16_t>(tags_.size())));
    out[31] = static_cast<char>(languageId_);
    for (std::size_t i = 0; i < tags_.size(); ++i) {
        const TagSpec& tag = tags_[i];
        // Tag header pages follow the 2048-byte header, two 512-byte pages each.
        const std::uint32_t page = static_cast<std::uint32_t>(4 + 2 * i);
        // The slot at 512 stays empty, so with 32-byte entries the first tag is at 544.
        const std::size_t entry = 512 + entryLength * (i + 1);
        // Entries must fit in the 2048-byte header, which has room for 47 of 32 bytes. A tag
        // beyond that gets no entry, though its header pages are still written.
        if (entry + 4 + nameLength <= out.size()) {
            place(out, entry, le32(page));
            std::string name = tag.name.substr(0, nameLength - 1);
            name.resize(nameLength, '\0');
            place(out, entry + 4, name);
        }
        std::string header(1024, '\0');
        // One 1024-byte string covers both pages of the tag, and this number refers to the second,
        // which stays zero-filled.
        place(header, 0, le32(page + 1));
        header[8] = static_cast<char>(tag.flags);
        header[9] = tag.keyType;
        place(header, 24, tag.expression.substr(0, 219));
        place(out, page * 512u, header);
    }
    return out;
}

}  // namespace korvane::test
