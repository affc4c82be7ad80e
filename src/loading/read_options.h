#pragma once

#include <cstddef>
#include <cstdint>

#include "common/error_sink.h"
#include "common/host_codepage.h"
#include "encoding/codec_kind.h"
#include "loading/measured_fields.h"

namespace korvane {

// How the text fields of a read are converted: decoded from the source code page, encoded
// into the destination one. Without both kinds, or with the same kind twice, text is taken
// as it is. A source codec (one chosen or detected for the table) reads the text as the table
// stores it, whatever its header says; without one, a dBase table's text is read in the code
// page its header names and a Paradox table's as the host's page, or, when the read's text
// goes into UTF-8, in the page the Paradox header names.
struct TextConversion {
    CodecKind sourceKind = CodecKind::None;
    CodecKind destinationKind = CodecKind::None;
    CodecErrorAction decodingAction = CodecErrorAction::Exception;
    CodecErrorAction encodingAction = CodecErrorAction::Exception;
    char decodingReplacement = '?';
    char encodingReplacement = '?';
};

// How a read talks to the one running it: polled before every field (unless it never asks to
// stop), told of every record.
class LoadObserver {
public:
    virtual ~LoadObserver() = default;
    // True ends the read: the record being read is kept with the fields read so far.
    virtual bool stopRequested() const = 0;
    // False for an observer that never asks to stop and does not follow the fields by being
    // asked: the read then leaves stopRequested unasked.
    virtual bool asksToStop() const { return true; }
    // Before each record's fields: the number of that record among those read, from 1.
    virtual void progress(std::int32_t recordNumber) = 0;
};

// Everything a table is read with. A plain struct: the reader consults nothing else, no
// setting of the process included.
struct ReadOptions {
    static constexpr std::size_t kDefaultBatchRecords = 8192;

    TextConversion conversion;
    // The host's code pages: the page text without a destination codec passes through, and
    // the ones a table that names none is read in.
    HostCodePages hostPages;
    // Records per batch; 0 puts the whole table in one.
    std::size_t batchRecords = kDefaultBatchRecords;
    ErrorSink* errors = nullptr;         // where per-field errors go; null: ErrorSink::current()
    LoadObserver* observer = nullptr;    // null: never stopped, no progress told
    // With partCount above 1, only the part-th (from 0) of partCount nearly equal stretches of
    // the table file is read (see tablePart), so that a pass which only measures can read the
    // parts at once; the parts together read what the whole table gives.
    std::size_t part = 0;
    std::size_t partCount = 1;
    // For a pass that only measures: what it still needs of each field (see MeasuredFields).
    const MeasuredFields* measured = nullptr;
    // Deleted records are read too, and every batch gets one more field after the table's, a
    // logical named kDeletedFieldName that tells which records are deleted.
    bool includeDeleted = false;
    static constexpr const char* kDeletedFieldName = "_deleted";

    ErrorSink& errorSink() const { return errors ? *errors : ErrorSink::current(); }
    bool fieldSettled(int memoryField) const {
        return measured != nullptr && memoryField >= 0 && measured->settled(static_cast<std::size_t>(memoryField));
    }
};

}  // namespace korvane
