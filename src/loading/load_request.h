#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/error_sink.h"
#include "common/host_codepage.h"
#include "encoding/codec_kind.h"
#include "loading/measured_fields.h"
#include "loading/paradox_opening.h"

namespace korvane {

class MemoryTable;

enum class TableKind { Paradox, Dbase };

// How the text fields of a load are converted: decoded from the source code page, encoded
// into the destination one. Without both kinds, or with the same kind twice, text is taken
// as it is. A source codec (one chosen or detected for the table) reads the text as the table
// stores it, whatever its header says; without one, a dBase table's text is read in the code
// page its header names and a Paradox table's as the host's page, or, when the load's text
// goes into UTF-8, in the page the Paradox header names.
struct TextConversion {
    CodecKind sourceKind = CodecKind::None;
    CodecKind destinationKind = CodecKind::None;
    CodecErrorAction decodingAction = CodecErrorAction::Exception;
    CodecErrorAction encodingAction = CodecErrorAction::Exception;
    char decodingReplacement = '?';
    char encodingReplacement = '?';
};

// Takes the records of a load in chunks: the memory table holds the records stored since the
// chunk before, which are dropped when the call returns (a consumer that keeps them moves them
// into a table of its own, see MemoryTable::takeRecordsFrom). An exception it throws ends the load.
class ChunkConsumer {
public:
    virtual ~ChunkConsumer() = default;
    virtual void takeRecords(MemoryTable& table) = 0;
};

// Everything a load is run with, in the background or inline.
struct LoadRequest {
    TableKind kind = TableKind::Paradox;
    std::string tablePath;
    std::string blobPath;              // Paradox: the blob file found beside the table; empty when none
    ParadoxOpening paradoxOpening;     // Paradox: how the reader is opened
    TextConversion conversion;
    // The host's code pages: the one text without a destination codec ends up in, and the
    // ones a table that names none is read in. prepareLoad fills in the process's own.
    HostCodePages hostPages;
    std::int32_t startCount = 0;       // where a Paradox load's running count starts
    std::int32_t recordTotal = 0;      // the console line's base; the window's bar maximum
    MemoryTable* memTable = nullptr;  // prepared and open; not owned
    ErrorSink* errors = nullptr;       // where per-field errors go; null: ErrorSink::current()
    // When set, the memory table holds at most chunkRecords records at a time: they are handed
    // over and dropped as the load goes on, and the last ones when it ends without an error.
    ChunkConsumer* chunks = nullptr;
    std::size_t chunkRecords = 0;
    // With partCount above 1, only the part-th (from 0) of partCount nearly equal stretches of
    // the table file is read (see tablePart), so that a pass which only measures can read the
    // parts at once; the parts together read what the whole load reads.
    std::size_t part = 0;
    std::size_t partCount = 1;
    // For a pass that only measures: what it still needs of each field (see MeasuredFields).
    const MeasuredFields* measured = nullptr;

    bool fieldSettled(int memoryField) const {
        return measured != nullptr && memoryField >= 0 && measured->settled(static_cast<std::size_t>(memoryField));
    }

    ErrorSink& errorSink() const { return errors ? *errors : ErrorSink::current(); }
};

// How a load routine talks to the form running it.
class LoadObserver {
public:
    virtual ~LoadObserver() = default;
    // Polled before every field; the console form never stops.
    virtual bool stopRequested() const = 0;
    // Once per record: for Paradox the running count (start count + records appended so
    // far), for dBase the records stored before the one being loaded.
    virtual void progress(std::int32_t value) = 0;
};

}  // namespace korvane
