#pragma once

#include <string>
#include <vector>

#include "dbase/dbf_plain_fields.h"
#include "dbase/dbf_table.h"
#include "dbase/dbf_values.h"
#include "loading/load_codecs.h"
#include "loading/measured_fields.h"
#include "loading/table_part.h"
#include "loading/table_reader.h"

namespace korvane {

// The reader of dBase, FoxPro and Clipper tables: every live record, field by field, through
// DbfTable, whose valueInto gives a value without a variant or a new string.
class DbaseTableReader : public TableReader {
public:
    // Opens the table and its memo file; throws what DbfTable raises.
    DbaseTableReader(std::string path, const ReadOptions& options);

    std::size_t countRecords() const override;

    // How a field's value goes into its batch field: decided once per read, as it depends
    // only on the two fields' types and on whether text is converted. Unmatched: the batch
    // has no such field.
    enum class FieldRoute { Unmatched, ConvertedString, ConvertedText, RecordBytes, Blob, Integer, LargeInt, Float, Value };

    // A field whose value the reader decodes from the record itself (see dbfPlainFields) and
    // puts in its batch field, whose storage takes it as the route's setter would; kind None
    // where the route goes through DbfTable.
    struct PlainCopy {
        DbfPlainField plain;
        MemoryStorage storage = MemoryStorage::RecordNumber;
        bool textKept = false;  // text of ASCII bytes other than NUL is the text DbfTable gives
        bool nullable = false;  // a FoxPro field with a bit in the null flags
    };

protected:
    bool readInto(MemoryTable& work, std::size_t limit) override;

private:
    // What a pass that measures knows of a field for a batch: a field it leaves empty in every
    // record, or the longest text met so far and where a record's bound is read.
    struct FieldNeed {
        bool skipped = false;
        std::size_t longest = 0;
        DbfTextBound bound;
    };
    void takeNeeds();

    DbfTable dataset_;
    LoadCodecs codecs_;
    DbfFieldValue value_;
    std::string text_;
    std::vector<FieldRoute> routes_;
    std::vector<PlainCopy> plain_;
    std::vector<DbfTextBound> bounds_;
    std::vector<FieldNeed> needs_;
    TablePart part_;
    bool measuring_ = false;  // a pass that only measures: some values may be left empty
};

}  // namespace korvane
