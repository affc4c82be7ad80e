/*
 * Applies single damages to file bytes and plans lists of them for dBase and Paradox tables. Each
 * planner reads lengths and counts from the undamaged bytes, derives from them where headers,
 * descriptors, records and blocks lie, and collects truncations and byte changes in a DamagePlan.
 * Offsets may be planned past the end of a file or for a file the table lacks, because within()
 * filters the list before it is returned. Each entry stands alone: a caller applies one to a fresh
 * copy of the bytes, so neighbouring entries do not add up.
 */
#include "support/damage_plan.h"

#include <algorithm>

#include "support/files.h"

namespace korvane::test {

// Works on its own copy of the bytes, so the caller's original can serve for the next damage. A
// byte offset outside the data leaves the copy unchanged, while a truncation length must not be
// negative, as it is cast to an unsigned size.
std::string applyDamage(std::string bytes, const Damage& d) {
    const auto size = static_cast<std::int64_t>(bytes.size());
    if (d.kind == Damage::Kind::Truncate) {
        bytes.resize(static_cast<std::size_t>(std::min(d.at, size)));
    } else if (d.at >= 0 && d.at < size) {
        auto& byte = reinterpret_cast<std::uint8_t&>(bytes[static_cast<std::size_t>(d.at)]);
        // Xor with a non-zero mask always changes the byte, whereas Set does nothing if the value
        // is already there.
        byte = d.kind == Damage::Kind::Xor ? static_cast<std::uint8_t>(byte ^ d.value) : d.value;
    }
    return bytes;
}

// The role and the description stay blank because applyDamage looks only at the kind, the position
// and the value.
Damage setByte(std::int64_t at, std::uint8_t value) { return {"", Damage::Kind::Set, at, value, {}}; }
Damage cutTo(std::int64_t length) { return {"", Damage::Kind::Truncate, length, 0, {}}; }

void copyDamagedTestData(const std::string& relative, const std::string& target, const Damage& damage) {
    writeFile(target, applyDamage(readFile(testDataPath(relative)), damage));
}

namespace {

// A plan of damages for the files of one table, kept to the bytes each file has.
class DamagePlan {
public:
    // Truncations at every landmark, one byte either side of it, and at evenly spread lengths.
    void truncations(const std::string& file, std::int64_t size, std::vector<std::int64_t> landmarks, int spread = 8) {
        // Candidates may be negative, repeated or too long, since landmarks come from header
        // fields; they are sorted, made unique and range-checked below. A length equal to the size
        // is dropped too, as it would leave the file whole.
        std::vector<std::int64_t> lengths{0, 1, size - 1};
        for (std::int64_t mark : landmarks) {
            lengths.insert(lengths.end(), {mark - 1, mark, mark + 1});
        }
        // Multiplying before dividing keeps the steps even: a size of 1000 with spread 8 gives
        // 125, 250 and so on up to 875.
        for (int i = 1; i < spread; ++i) lengths.push_back(size * i / spread);
        std::sort(lengths.begin(), lengths.end());
        lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
        for (std::int64_t length : lengths) {
            if (length >= 0 && length < size) damages_.push_back({file, Damage::Kind::Truncate, length, 0, {}});
        }
    }
    void flip(const std::string& file, std::int64_t at, std::uint8_t mask, const std::string& what) {
        damages_.push_back({file, Damage::Kind::Xor, at, mask, what});
    }
    void set(const std::string& file, std::int64_t at, std::uint8_t value, const std::string& what) {
        damages_.push_back({file, Damage::Kind::Set, at, value, what});
    }
    // Changes only the bytes the file has.
    std::vector<Damage> within(const TableFiles& files) const {
        // Keeps the planned order. Truncations need no check here because truncations() already
        // held them below the size it was given.
        std::vector<Damage> kept;
        for (const Damage& d : damages_) {
            const auto it = files.find(d.file);
            if (it == files.end()) continue;
            if (d.kind != Damage::Kind::Truncate && d.at >= static_cast<std::int64_t>(it->second.size())) continue;
            kept.push_back(d);
        }
        return kept;
    }

private:
    std::vector<Damage> damages_;
};

// Yields 0 when the two bytes are not both present, so the planners can read header fields of a
// very short file without checking first. The casts to unsigned char stop bytes above 0x7F from
// being sign-extended into the result.
std::uint32_t le16At(const std::string& b, std::size_t at) {
    if (at + 2 > b.size()) return 0;
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8;
}
std::uint32_t be16At(const std::string& b, std::size_t at) {
    if (at + 2 > b.size()) return 0;
    return static_cast<std::uint8_t>(b[at]) << 8 | static_cast<std::uint8_t>(b[at + 1]);
}
// Built from two halves that are checked separately: if only the first two bytes exist, the upper
// half counts as 0.
std::uint32_t le32At(const std::string& b, std::size_t at) {
    return le16At(b, at) | le16At(b, at + 2) << 16;
}

}  // namespace

// The "table" role is required, since at() throws without it; "memo" and "index" are planned only
// if present.
std::vector<Damage> dbaseDamages(const TableFiles& files) {
    DamagePlan plan;
    const std::string& dbf = files.at("table");
    const auto size = static_cast<std::int64_t>(dbf.size());
    // The low three bits of the version byte choose the layout: 4 means 48-byte descriptors from
    // offset 68, anything else 32-byte descriptors from offset 32. The offsets inside a descriptor
    // follow the same choice.
    const bool level7 = !dbf.empty() && (static_cast<std::uint8_t>(dbf[0]) & 7) == 4;
    const std::int64_t headerLength = le16At(dbf, 8);
    const std::int64_t recordLength = le16At(dbf, 10);
    const std::int64_t descriptors = level7 ? 68 : 32;
    const std::int64_t descriptorLength = level7 ? 48 : 32;
    plan.truncations("table", size,
                     {32, descriptors, descriptors + descriptorLength, headerLength, headerLength + recordLength / 2,
                      headerLength + recordLength});
    plan.flip("table", 0, 0xFF, "version");
    plan.flip("table", 0, 0x04, "version level bit");
    plan.set("table", 0, 0x30, "version");
    // Byte 7 is the top byte of the little-endian record count at 4, so a count of 3 becomes
    // 0x80000003, which is negative if read as signed.
    plan.flip("table", 7, 0x80, "record count");
    // The two bytes of the header length are damaged one at a time. A length of 97 (0x61, 0x00)
    // becomes 158 when the low byte is flipped, 0 when it is cleared, and 65377 when the high byte
    // is set to 0xFF.
    plan.flip("table", 8, 0xFF, "header length");
    plan.set("table", 9, 0xFF, "header length");
    plan.set("table", 8, 0x00, "header length");
    plan.set("table", 9, 0x00, "header length");
    plan.flip("table", 10, 0xFF, "record length");
    plan.set("table", 11, 0xFF, "record length");
    plan.set("table", 10, 0x01, "record length");
    plan.set("table", 11, 0x00, "record length");
    plan.flip("table", 28, 0x01, "index flag");
    plan.flip("table", 29, 0xFF, "language driver");
    // In the other layout offset 32 is already the first descriptor's name, hence the condition.
    if (level7) plan.set("table", 32, 'Z', "language driver name");
    const std::int64_t typeOffset = level7 ? 32 : 11;
    const std::int64_t lengthOffset = level7 ? 33 : 16;
    // Both bounds matter: the header length may claim more than the file holds, and dbf is indexed
    // directly below. With five 32-byte descriptors and a header of 193 bytes, those at 32, 64 and
    // 160 are damaged and those at 96 and 128 passed over.
    for (std::int64_t d = descriptors; d + descriptorLength <= headerLength && d + descriptorLength <= size;
         d += descriptorLength) {
        // What follows the terminator is not a descriptor, so the walk ends here after planning
        // its removal.
        if (static_cast<std::uint8_t>(dbf[static_cast<std::size_t>(d)]) == 0x0D) {
            plan.set("table", d, ' ', "descriptor terminator");
            break;
        }
        // The first two descriptors and the last one carry the interesting positions.
        if (d > descriptors + descriptorLength && d + 2 * descriptorLength <= headerLength) continue;
        plan.set("table", d, 0, "field name");
        plan.flip("table", d + typeOffset, 0xFF, "field type");
        // Only the type letter changes, so the stored length can end up disagreeing with the width
        // the new type calls for.
        for (char letter : {'M', '@', 'T', 'I', 'B', 'N', '0'}) plan.set("table", d + typeOffset, letter, "field type");
        plan.flip("table", d + lengthOffset, 0xFF, "field length");
        plan.set("table", d + lengthOffset, 0, "field length");
        plan.flip("table", d + lengthOffset + 1, 0xFF, "decimal count");
        // In the level 7 layout byte 18 still belongs to the 32-byte name.
        if (!level7) plan.flip("table", d + 18, 0x02, "nullable flag");
    }
    // The first record starts where the header ends, and its first byte is the deletion flag; the
    // loop below therefore begins at 1. A record length of 10 gives flips at 1, 4 and 7.
    plan.flip("table", headerLength, 0xFF, "deletion flag");
    for (std::int64_t k = 1; k < std::min<std::int64_t>(recordLength, 24); k += 3) {
        plan.flip("table", headerLength + k, 0xFF, "first record");
    }

    if (const auto memo = files.find("memo"); memo != files.end()) {
        const std::string& m = memo->second;
        // A non-zero big-endian block length at 6 marks the FoxPro form; otherwise the block
        // length is read little-endian at 20.
        const bool foxPro = m.size() >= 8 && be16At(m, 6) != 0;
        std::int64_t block = foxPro ? be16At(m, 6) : le16At(m, 20);
        // A stored 0 counts as 512, as in MemoBuilder. Left at 0, the block loop below would plan
        // nothing.
        if (block == 0) block = 512;
        // Data cannot start inside the 512-byte header, so with 64-byte blocks the first landmark
        // is 512, not 64.
        const std::int64_t first = std::max<std::int64_t>(block, 512);
        plan.truncations("memo", static_cast<std::int64_t>(m.size()), {512, first, first + 8, first + block});
        plan.flip("memo", 3, 0xFF, "next free block");
        // The block length bytes of both forms are changed whichever form the file has. A FoxPro
        // length of 64 becomes 65344 here and 1 with the next entry; a dBase length of 512 becomes
        // 513 and then 64768 with the two after it.
        plan.flip("memo", 6, 0xFF, "block length (FoxPro)");
        plan.set("memo", 7, 0x01, "block length (FoxPro)");
        plan.set("memo", 20, 0x01, "block length");
        plan.flip("memo", 21, 0xFF, "block length");
        // Covers blocks 1 and 2, at 512 and 1024 for 512-byte blocks, as long as their first eight
        // bytes are in the file.
        for (std::int64_t at = block; at < block * 3 && at + 8 <= static_cast<std::int64_t>(m.size()); at += block) {
            plan.flip("memo", at, 0xFF, "memo block head");
            // The length fills bytes 4 to 7 of the block, little-endian in dBase and big-endian in
            // FoxPro. Setting each end in turn makes it huge in one form or the other.
            plan.set("memo", at + 4, 0xFF, "memo length");
            plan.set("memo", at + 7, 0xFF, "memo length");
            plan.set("memo", at + 3, 0x00, "memo length");
        }
    }

    if (const auto index = files.find("index"); index != files.end()) {
        const std::string& x = index->second;
        // Tag entries begin one entry length after 512, matching MdxBuilder: with length 32 the
        // first is at 544. It starts with the number of the tag's header page, counted in 512-byte
        // units, so page 4 lies at 2048.
        const std::int64_t entry = x.size() > 26 ? static_cast<std::uint8_t>(x[26]) : 32;
        const std::int64_t tagPage = le32At(x, static_cast<std::size_t>(512 + entry));
        plan.truncations("index", static_cast<std::int64_t>(x.size()), {32, 512, 512 + entry, 2048, tagPage * 512 + 24});
        plan.flip("index", 0, 0x03, "index version");
        plan.set("index", 26, 0, "tag entry length");
        plan.set("index", 26, 0xFF, "tag entry length");
        plan.set("index", 28, 0xFF, "tag count");
        plan.set("index", 29, 0xFF, "tag count");
        plan.flip("index", 31, 0xFF, "index language driver");
        // Byte 3 is the top byte of the page number, so page 4 becomes 0x7F000004, far beyond the
        // file.
        plan.set("index", 512 + entry + 3, 0x7F, "tag header page");
        plan.set("index", 512 + entry + 4, 0, "tag name");
        // Eight separate changes, 27 bytes apart, spread over the expression that starts 24 bytes
        // into the tag header.
        for (std::int64_t k = 0; k < 8; ++k) plan.set("index", tagPage * 512 + 24 + k * 27, 0xFF, "key expression");
    }
    return plan.within(files);
}

// Only "table" is required; "blob" is planned if present. Header fields missing from a short file
// count as 0, so the positions derived from them remain computable.
std::vector<Damage> paradoxDamages(const TableFiles& files) {
    DamagePlan plan;
    const std::string& db = files.at("table");
    const auto size = static_cast<std::int64_t>(db.size());
    const std::int64_t recordSize = le16At(db, 0);
    const std::int64_t headerSize = le16At(db, 2);
    // The header stores the page size in units of 1024 bytes, so a byte of 2 means 2048.
    const std::int64_t pageSize = db.size() > 5 ? static_cast<std::uint8_t>(db[5]) * 1024 : 0;
    const std::int64_t fieldCount = db.size() > 33 ? static_cast<std::uint8_t>(db[33]) : 0;
    const int version = db.size() > 57 ? static_cast<std::uint8_t>(db[57]) : 0;
    // The field table holds two bytes per field, type then size, and its start depends on the
    // version byte.
    const std::int64_t fieldTable = version >= 5 ? 120 : 88;
    plan.truncations("table", size,
                     {88, 120, headerSize, headerSize + 6, headerSize + 6 + recordSize, headerSize + pageSize});
    plan.set("table", 0, 0, "record size");
    plan.set("table", 1, 0, "record size");
    plan.flip("table", 0, 0xFF, "record size");
    plan.set("table", 1, 0x7F, "record size");
    plan.set("table", 2, 0, "header size");
    plan.set("table", 3, 0x03, "header size");
    plan.set("table", 3, 0xFF, "header size");
    plan.set("table", 4, 1, "file type");
    plan.set("table", 4, 2, "file type");
    for (std::uint8_t pages : {0, 1, 2, 32, 33, 0xFF}) plan.set("table", 5, pages, "page size");
    plan.set("table", 33, 0, "field count");
    plan.set("table", 33, 0xFF, "field count");
    plan.flip("table", 33, 0x01, "field count");
    // The values 4 and 5 lie on either side of the field table's move from 88 to 120, and 12 and
    // 13 on either side of the longer table name used below.
    for (std::uint8_t v : {2, 3, 4, 5, 12, 13}) plan.set("table", 57, v, "file version");
    plan.flip("table", 37, 0xFF, "protection word");
    for (std::int64_t f = 0; f < std::min<std::int64_t>(fieldCount, 4); ++f) {
        const std::int64_t entry = fieldTable + 2 * f;
        plan.flip("table", entry, 0xFF, "field type");
        for (std::uint8_t code : {0x01, 0x06, 0x0C, 0x0D, 0x10, 0x15, 0x17, 0x18}) plan.set("table", entry, code, "field type");
        plan.set("table", entry + 1, 0, "field size");
        plan.set("table", entry + 1, 0xFF, "field size");
        plan.set("table", entry + 1, 9, "field size");
    }
    // Field names: after the field table, 4 + 4n bytes, then the table name (79 or 261 bytes).
    const std::int64_t names = fieldTable + fieldCount * 6 + 4 + (version == 12 ? 261 : 79);
    // With version 12 and three fields the names start at 120 + 18 + 4 + 261 = 403. A zero there
    // makes the first name empty.
    plan.set("table", names, 0, "first field name");
    for (std::int64_t k = 0; k < 40; k += 5) plan.set("table", names + k, 0xFF, "field names");

    // Page headers and the first records of the first two pages.
    for (std::int64_t page = 0; page < 2; ++page) {
        // A page opens with six bytes: next block, previous block and last record offset, two
        // bytes each. With a 2048-byte header and 2048-byte pages the two starts are 2048 and
        // 4096.
        const std::int64_t start = headerSize + page * pageSize;
        plan.flip("table", start, 0xFF, "next block");
        plan.flip("table", start + 2, 0xFF, "previous block");
        plan.set("table", start + 4, 0xFF, "last record offset");
        // The high byte decides the sign if the offset is read as signed 16-bit: 0x7F makes it
        // large and positive, 0x80 negative.
        plan.set("table", start + 5, 0x7F, "last record offset");
        plan.set("table", start + 5, 0x80, "last record offset");
        plan.flip("table", start + 4, 0x01, "last record offset");
    }
    // Each field of the first record, and the blob leader of each blob field.
    std::int64_t offset = headerSize + 6;
    // The second condition keeps both direct reads of db inside the file when the field count
    // claims more than it holds.
    for (std::int64_t f = 0; f < fieldCount && fieldTable + 2 * f + 1 < size; ++f) {
        const std::uint8_t code = static_cast<std::uint8_t>(db[static_cast<std::size_t>(fieldTable + 2 * f)]);
        // Type 0x17 takes 17 bytes in the record whatever its size byte says. A wrong width here
        // would shift the positions of all later fields.
        const std::int64_t width = code == 0x17 ? 17 : static_cast<std::uint8_t>(db[static_cast<std::size_t>(fieldTable + 2 * f + 1)]);
        plan.flip("table", offset, 0xFF, "field value");
        plan.flip("table", offset + width - 1, 0x80, "field value");
        // These types end in a 10-byte leader: index byte, three bytes of block offset, four of
        // length and two of modification number. In a field 20 bytes wide it starts at byte 10; a
        // field narrower than 10 cannot hold one.
        if (code >= 0x0C && code <= 0x10 && width >= 10) {
            const std::int64_t leader = offset + width - 10;
            for (std::uint8_t index : {0x00, 0x3F, 0x40, 0xFE, 0xFF}) plan.set("table", leader, index, "blob index");
            plan.set("table", leader + 1, 0xFF, "blob block offset");
            plan.set("table", leader + 3, 0x7F, "blob block offset");
            plan.set("table", leader + 5, 0xFF, "blob length");
            plan.set("table", leader + 7, 0x7F, "blob length");
            plan.set("table", leader + 7, 0x80, "blob length");
            plan.flip("table", leader + 8, 0xFF, "blob modification number");
        }
        offset += width;
    }

    if (const auto blob = files.find("blob"); blob != files.end()) {
        const std::string& mb = blob->second;
        const auto mbSize = static_cast<std::int64_t>(mb.size());
        // A spread of 4 adds only the quarter points to the landmarks.
        plan.truncations("blob", mbSize, {4096, 4096 + 9, 8192}, 4);
        plan.set("blob", 0, 1, "blob header type");
        plan.set("blob", 1, 2, "blob header size");
        plan.set("blob", 2, 1, "blob header size");
        // Visits at most three blocks, at 4096, 8192 and 12288, leaving out the first 4096 bytes,
        // which hold the blob file's header.
        for (std::int64_t block = 4096; block < std::min<std::int64_t>(mbSize, 4 * 4096); block += 4096) {
            plan.set("blob", block, 5, "blob block type");
            plan.flip("blob", block, 0x01, "blob block type");
            plan.set("blob", block + 1, 0, "blob block size");
            plan.set("blob", block + 2, 0x7F, "blob block size");
            plan.set("blob", block + 3, 0xFF, "blob data size");
            plan.set("blob", block + 6, 0x7F, "blob data size");
            plan.flip("blob", block + 7, 0xFF, "blob modification number");
            // The five-byte pointers start 12 bytes into the block, so these are at 12, 17 and 22.
            // They are changed whatever type the block has.
            for (std::int64_t k = 0; k < 3; ++k) {
                const std::int64_t entry = block + 12 + 5 * k;
                plan.set("blob", entry, 0xFF, "blob pointer start");
                plan.set("blob", entry + 1, 0, "blob pointer length");
                plan.set("blob", entry + 1, 0xFF, "blob pointer length");
                plan.set("blob", entry + 4, 0, "blob pointer last bytes");
                plan.set("blob", entry + 4, 17, "blob pointer last bytes");
            }
        }
    }
    return plan.within(files);
}

}  // namespace korvane::test
