#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "loading/load_codecs.h"
#include "loading/measured_fields.h"
#include "loading/paradox_opening.h"
#include "loading/table_reader.h"
#include "paradox/paradox_plain_fields.h"
#include "paradox/paradox_table.h"

namespace korvane {

// The reader of Paradox tables, opened as decideParadoxOpening says (a table the file reader
// refuses only for a header below 1024 bytes gets its header size supplied, one whose last
// page is cut short is read with its whole pages; a password-protected one is read through
// ParadoxFile, which puts its scrambled units back in order). Fields whose value lies whole in
// the record (numbers, dates, logicals, alpha text, a blank blob's leader) are read straight
// from the page (see paradox_plain_fields), with the values the field accessor gives; the
// others go through the accessor. The blob file is the exact name beside the table, else the
// first case variant of it.
class ParadoxTableReader : public TableReader {
public:
    // Throws what the file reader raises, and ParadoxError for a protected table whose pages
    // cannot be put back in order.
    ParadoxTableReader(std::string path, const ReadOptions& options);

    std::size_t countRecords() const override;

protected:
    bool readInto(MemoryTable& work, std::size_t limit) override;

private:
    // False when the observer asked to stop before one of its fields.
    bool readRecord(std::int32_t slot, MemoryTable& table);

    std::string blobPath_;
    ParadoxOpening opening_;
    ParadoxTable reader_;
    LoadCodecs codecs_;
    std::vector<PlainField> plain_;
    std::vector<MeasuredFields::TextForm> measuredForms_;
    std::int32_t page_ = 0;
    std::int32_t endPage_ = 0;
    std::int32_t slot_ = 0;
    bool pageRead_ = false;
    bool measuring_ = false;  // a pass that only measures: some values may be left empty
    bool started_ = false;
    std::int32_t lostRecords_ = 0;  // records a cut last page names that the file lacks
};

}  // namespace korvane
