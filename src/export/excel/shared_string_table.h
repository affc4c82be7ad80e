#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/output_file.h"

namespace korvane {

// The workbook's shared string table (SST with its CONTINUE records, then EXTSST), built
// while the cells are written. Full records go to a scratch file, so the table's size in
// memory stays small whatever the number of strings; a short string that was seen recently
// is shared instead of stored again.
class SharedStringTable {
public:
    explicit SharedStringTable(const std::string& spoolDirectory);

    // The string's index in the table.
    std::uint32_t add(std::u16string_view text);

    std::uint32_t referenceCount() const { return references_; }
    std::uint32_t stringCount() const { return strings_; }

    // Closes the last record; call once, after the last add().
    void finish();
    // Size in bytes of the records (after finish()).
    std::uint64_t size() const;
    // Writes the records; sstPosition is where they start in the workbook stream.
    void writeTo(OutputFile& out, std::uint64_t sstPosition);

private:
    struct Bucket {
        std::uint64_t position;     // of the bucket's first string, from the SST record's start
        std::uint16_t recordOffset;  // of that string, from the start of its record
    };
    static constexpr std::size_t kCountsSize = 8;
    static constexpr std::size_t kMaxBuckets = 1024;
    static constexpr std::size_t kSharedSlots = 4096;
    static constexpr std::size_t kMaxSharedLength = 64;
    // Recently seen short strings, one per slot of a table addressed by the string's hash.
    // The text is kept in the slot with its whole hash, so a slot that holds another string
    // is passed over without its text being read: most strings of a large table are new.
    struct SharedSlot {
        std::size_t hash = 0;
        std::uint32_t index = 0;
        std::uint16_t length = 0;
        bool used = false;
        char16_t text[kMaxSharedLength];

        bool holds(std::size_t textHash, std::u16string_view candidate) const {
            return used && hash == textHash && length == candidate.size() &&
                   std::u16string_view(text, length) == candidate;
        }
    };

    void startRecord();
    void closeRecord();
    void noteBucket();
    std::string extSstRecord(std::uint64_t sstPosition) const;

    SpoolFile spool_;
    std::string first_;    // the SST record's data once closed (its counts filled in at the end)
    std::string current_;  // data of the record being filled
    bool firstClosed_ = false;
    std::uint64_t spooled_ = 0;          // bytes of closed CONTINUE records (headers included)
    std::uint64_t currentRecordStart_ = 0;  // position of the current record's header
    std::uint32_t references_ = 0;
    std::uint32_t strings_ = 0;
    std::vector<Bucket> buckets_;
    std::uint32_t bucketStep_ = 8;
    std::vector<SharedSlot> shared_;
    bool finished_ = false;
};

}  // namespace korvane
